vantorel_area(QT DEPS console/mic ivukit_ui_cast_hosting ivukit_voice_runtime ivukit_chat_words
              ivukit_assistantsettings_form qevkit_review_seats qevkit_foundation_design qevkit_foundation_l10n
              qevkit_ui_kit)
