vantorel_area(QT DEPS ivukit_daybrief_brief ivukit_cast_palette ivukit_ui_cast_picker qevkit_ui_kit qevkit_foundation_core
              qevkit_foundation_design qevkit_foundation_l10n)
