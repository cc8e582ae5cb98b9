vantorel_area(verdicts DEPS core files l10n LIBS ICU::uc)
