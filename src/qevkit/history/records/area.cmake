vantorel_area(DEPS foundation/core foundation/l10n LIBS ICU::uc ICU::i18n)
