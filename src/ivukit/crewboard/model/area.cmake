vantorel_area(DEPS crewboard/faces qevkit_crew_store qevkit_crew_drafting qevkit_findings_opening qevkit_foundation_core
              qevkit_foundation_l10n
              LIBS ICU::uc)
