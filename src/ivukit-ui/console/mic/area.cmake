vantorel_area(QT DEPS ivukit_ui_cast_hosting ivukit_voice_runtime ivukit_voice_readiness
              ivukit_chat_words qevkit_foundation_design qevkit_foundation_l10n qevkit_ui_kit)
