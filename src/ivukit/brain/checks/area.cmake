vantorel_area(DEPS wording/gates wording/words wording/said wording/spoken facts/sheet qevkit_review_seats
              qevkit_foundation_core LIBS ICU::uc ICU::i18n)
