vantorel_area(DEPS qevkit_foundation_core qevkit_foundation_l10n qevkit_review_seats qevkit_crew_model qevkit_crew_brief
              qevkit_crew_desk qevkit_crew_drafting qevkit_crew_wording LIBS ICU::uc ICU::i18n)
