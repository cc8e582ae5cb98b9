vantorel_area(DEPS foundation/core foundation/redaction crew/model crew/drafting
              LIBS ICU::uc ICU::i18n)
