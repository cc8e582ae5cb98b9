vantorel_area(DEPS foundation/core foundation/l10n notifications/policy notifications/queue bylaw/reach)
