vantorel_area(DEPS brain/checks wording/gates wording/words wording/said wording/spoken facts/sheet facts/model personas/cast
              qevkit_review_seats qevkit_crew_model qevkit_crew_brief qevkit_crew_wording qevkit_foundation_core
              qevkit_foundation_l10n LIBS ICU::uc ICU::i18n)
