vantorel_area(live DEPS core files sessions agents continuity LIBS ICU::uc ICU::i18n)
