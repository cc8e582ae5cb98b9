vantorel_area(DEPS foundation/core foundation/l10n bylaw/document bylaw/compose bylaw/install)
