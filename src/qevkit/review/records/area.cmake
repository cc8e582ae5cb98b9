vantorel_area(DEPS foundation/core foundation/files foundation/l10n review/config foundation/discovery LIBS ICU::uc ICU::i18n)
