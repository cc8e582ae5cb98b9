vantorel_area(DEPS foundation/files foundation/l10n review/config LIBS ICU::uc)
