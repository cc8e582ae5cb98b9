vantorel_area(DEPS foundation/core foundation/l10n review/seats history/records LIBS ICU::uc ICU::i18n)
