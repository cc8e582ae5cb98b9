vantorel_area(DEPS foundation/l10n review/config review/records)
