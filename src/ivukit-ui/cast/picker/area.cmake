vantorel_area(QT DEPS ivukit_cast_picker ivukit_cast_rows ivukit_cast_palette qevkit_ui_kit qevkit_foundation_design
              qevkit_foundation_l10n)
