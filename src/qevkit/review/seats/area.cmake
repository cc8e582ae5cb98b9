vantorel_area(DEPS foundation/core foundation/l10n review/records review/verdicts foundation/design LIBS ICU::uc ICU::i18n)
