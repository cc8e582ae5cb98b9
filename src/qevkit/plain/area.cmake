vantorel_area(plain DEPS core files l10n review discovery lexicon LIBS ICU::uc ICU::i18n)
