vantorel_area(seats DEPS core l10n review verdicts design LIBS ICU::uc ICU::i18n)
