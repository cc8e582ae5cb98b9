vantorel_area(DEPS history/records foundation/core foundation/l10n foundation/process foundation/redaction
  LIBS ICU::uc ICU::i18n)
