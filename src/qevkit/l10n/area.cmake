vantorel_area(l10n DEPS core files LIBS ICU::uc ICU::i18n)
