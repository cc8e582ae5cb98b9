vantorel_area(DEPS foundation/l10n export/payload)
