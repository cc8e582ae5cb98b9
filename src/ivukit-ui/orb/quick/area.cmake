vantorel_area(QT DEPS orb/view orb/floating orb/persona ivukit_ui_cast_hosting ivukit_orb_quick ivukit_orb_placement ivukit_voice_runtime ivukit_chat_words
              qevkit_review_seats qevkit_foundation_l10n qevkit_ui_kit)
