vantorel_area(QT DEPS ivukit_assistantsettings_form ivukit_voice_casting ivukit_brain_history ivukit_chat_words ivukit_cast_palette ivukit_voice_runtime
              ivukit_ui_cast_picker qevkit_ui_kit)
