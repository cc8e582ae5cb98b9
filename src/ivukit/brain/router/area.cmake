vantorel_area(DEPS brain/checks wording/gates wording/words wording/said facts/sheet facts/model
              personas/cast qevkit_review_seats qevkit_foundation_core qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n)
