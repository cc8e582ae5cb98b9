vantorel_area(redaction DEPS core LIBS ICU::uc ICU::i18n)
