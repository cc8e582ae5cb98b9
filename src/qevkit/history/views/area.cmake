vantorel_area(DEPS history/records foundation/core foundation/design foundation/l10n foundation/loadstate)
