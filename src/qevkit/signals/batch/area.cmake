vantorel_area(DEPS foundation/core foundation/files LIBS ICU::uc ICU::i18n)
