vantorel_area(DEPS directives/board directives/director directives/record foundation/core foundation/l10n foundation/design review/records LIBS ICU::uc ICU::i18n)
