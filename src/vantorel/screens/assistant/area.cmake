vantorel_area(QT DEPS services/assistant screens/overview ivukit_ui_chat_view ivukit_ui_chat_parts ivukit_ui_console_window ivukit_ui_console_mic ivukit_ui_console_stage ivukit_ui_orb_view ivukit_voice_runtime
              ivukit_ui_console_day ivukit_ui_console_voices ivukit_ui_assistantsettings_sheet ivukit_brain_keeping ivukit_brain_session ivukit_cast_palette
              ivukit_chat_places qevkit_overview_rows qevkit_review_seats qevkit_ui_kit qevkit_foundation_design
              qevkit_foundation_l10n qevkit_providers_catalog)
