vantorel_area(QT DEPS ivukit_cast_audition ivukit_cast_copy ivukit_cast_rows ivukit_cast_palette ivukit_voice_runtime
              ivukit_voice_casting ivukit_personas_cast ivukit_ui_cast_picker qevkit_ui_kit
              qevkit_foundation_design qevkit_foundation_l10n)
