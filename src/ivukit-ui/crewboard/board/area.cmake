vantorel_area(QT DEPS crewboard/kit ivukit_ui_orb_view ivukit_crewboard_kit ivukit_crewboard_faces ivukit_crewboard_model
              ivukit_crewboard_ownerlines qevkit_ui_kit qevkit_findings_copy qevkit_crew_store
              qevkit_crew_wording qevkit_foundation_core qevkit_foundation_design qevkit_foundation_l10n)
