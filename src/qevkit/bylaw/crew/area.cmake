vantorel_area(DEPS foundation/core foundation/l10n foundation/redaction providers/honesty bylaw/compose crew/store crew/wording
              LIBS ICU::uc ICU::i18n)
