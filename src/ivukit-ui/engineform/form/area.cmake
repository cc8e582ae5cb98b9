vantorel_area(QT DEPS ivukit_engineform_model ivukit_engineform_copy ivukit_cast_palette qevkit_ui_kit
              qevkit_foundation_core qevkit_providers_catalog qevkit_providers_connection)
