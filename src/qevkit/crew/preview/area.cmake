vantorel_area(DEPS foundation/core foundation/l10n crew/drafting crew/store
              LIBS ICU::uc)
