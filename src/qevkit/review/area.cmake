vantorel_area(review DEPS core files l10n reviewconfig discovery LIBS ICU::uc ICU::i18n)
