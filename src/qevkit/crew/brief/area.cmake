vantorel_area(DEPS foundation/core foundation/redaction crew/model
              LIBS ICU::uc ICU::i18n)
