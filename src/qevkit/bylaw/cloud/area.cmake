vantorel_area(DEPS foundation/core foundation/l10n bylaw/compose bylaw/install team/cloud)
