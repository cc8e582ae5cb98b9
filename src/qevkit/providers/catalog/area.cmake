vantorel_area(LIBS ICU::uc ICU::i18n)
