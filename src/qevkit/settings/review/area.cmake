vantorel_area(DEPS foundation/core foundation/l10n review/config review/records)
