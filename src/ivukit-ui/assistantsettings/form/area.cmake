vantorel_area(QT DEPS ivukit_assistantsettings_form ivukit_voice_settings ivukit_voice_runtime ivukit_voice_casting
              ivukit_voice_vocabulary ivukit_brain_history ivukit_cast_palette ivukit_cast_picker ivukit_ui_cast_picker qevkit_ui_kit
              qevkit_foundation_design qevkit_foundation_settings qevkit_foundation_l10n)
