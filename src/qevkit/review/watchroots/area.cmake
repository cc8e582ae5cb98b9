vantorel_area(DEPS foundation/core foundation/l10n foundation/settings review/records)
