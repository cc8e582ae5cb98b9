vantorel_area(DEPS qevkit_findings_crewref qevkit_crew_store qevkit_crew_desk qevkit_crew_wording
              qevkit_review_records qevkit_foundation_l10n)
