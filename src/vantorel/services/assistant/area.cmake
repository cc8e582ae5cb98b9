vantorel_area(QT DEPS vantorel_services_scheduling vantorel_services_voice vantorel_services_ivuhistory
              ivukit_ui_orb_panel ivukit_ui_orb_caption ivukit_ui_console_mic ivukit_orb_binding
              ivukit_console_switchboard ivukit_console_fleet ivukit_voice_host ivukit_voice_hotkeys ivukit_voice_runtime
              ivukit_voice_posture ivukit_voice_vocabulary ivukit_voice_readiness ivukit_voice_listen ivukit_personas_cast ivukit_voice_calls ivukit_voice_casting
              ivukit_voice_sidecar ivukit_brain_session ivukit_brain_history ivukit_brain_keeping
              ivukit_brain_context ivukit_facts_sheet ivukit_facts_model ivukit_personas_narration
              ivuoutbound_http ivuoutbound_providers_host
              qevkit_foundation_discovery qevkit_findings_places qevkit_review_records qevkit_notifications_queue
              qevkit_shared_settings qevkit_review_seats qevkit_foundation_core qevkit_foundation_l10n ivukit_daybrief_brief
              ivukit_wording_explicit ivukit_wording_speech ivukit_chat_places qevkit_crew_store ivukit_brain_local ivukit_wording_spoken)
