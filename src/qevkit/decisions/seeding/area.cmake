vantorel_area(DEPS foundation/core decisions/record live/audit LIBS ICU::uc ICU::i18n)
