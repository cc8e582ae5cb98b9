vantorel_area(QT DEPS orb/view ivukit_cast_copy ivukit_personas_cast ivukit_voice_runtime
              qevkit_review_seats qevkit_foundation_design qevkit_foundation_l10n qevkit_ui_kit)
