vantorel_area(DEPS foundation/core foundation/design foundation/files foundation/l10n)
