vantorel_area(providers DEPS core LIBS ICU::uc ICU::i18n)
