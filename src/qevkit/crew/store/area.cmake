vantorel_area(DEPS foundation/core foundation/files crew/model crew/drafting
              LIBS ICU::uc ICU::i18n)
