vantorel_area(QT DEPS ivukit_chat_flow ivukit_chat_model ivukit_chat_moments ivukit_voice_runtime
              ivukit_voice_vocabulary qevkit_review_seats qevkit_ui_kit qevkit_foundation_core qevkit_foundation_design
              qevkit_foundation_l10n)
