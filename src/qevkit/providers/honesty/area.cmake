vantorel_area(DEPS foundation/core LIBS ICU::uc ICU::i18n)
