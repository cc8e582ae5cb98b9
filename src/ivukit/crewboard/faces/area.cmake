vantorel_area(DEPS crewboard/kit ivukit_cast_copy ivukit_wording_spoken qevkit_crew_model qevkit_crew_store qevkit_crew_routing qevkit_crew_desk
              qevkit_crew_wording qevkit_crew_preview qevkit_findings_crewref qevkit_review_records
              qevkit_review_seats qevkit_foundation_core qevkit_foundation_design qevkit_foundation_l10n)
