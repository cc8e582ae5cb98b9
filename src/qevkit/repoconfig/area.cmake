vantorel_area(repoconfig DEPS core files process l10n reviewconfig lexicon LIBS ICU::uc ICU::i18n)
