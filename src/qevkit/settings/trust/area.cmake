vantorel_area(DEPS foundation/core foundation/l10n export/payload)
