vantorel_area(design DEPS core l10n LIBS ICU::uc)
