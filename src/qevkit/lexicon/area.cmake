vantorel_area(lexicon DEPS core files l10n reviewconfig LIBS ICU::uc)
