vantorel_area(QT DEPS ivukit_assistantsettings_sheet ivukit_assistantsettings_length ivukit_voice_runtime
              ivukit_ui_assistantsettings_blocks ivukit_ui_chat_parts ivukit_ui_orb_view qevkit_review_seats ivukit_cast_copy ivukit_personas_cast
              ivukit_brain_patterns ivukit_wording_explicit ivukit_chat_words
              qevkit_ui_kit qevkit_foundation_design qevkit_foundation_l10n)
