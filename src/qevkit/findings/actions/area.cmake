vantorel_area(DEPS foundation/core foundation/design foundation/l10n findings/opening review/records)
