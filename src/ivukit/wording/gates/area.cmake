vantorel_area(DEPS wording/words wording/said wording/spoken facts/sheet qevkit_review_seats qevkit_review_plain qevkit_foundation_core
              LIBS ICU::uc ICU::i18n)
