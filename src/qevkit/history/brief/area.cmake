vantorel_area(DEPS history/records foundation/core foundation/l10n)
