vantorel_area(DEPS foundation/l10n foundation/settings review/records)
