vantorel_area(DEPS foundation/core foundation/files foundation/process foundation/l10n decisions/record LIBS ICU::uc ICU::i18n)
