vantorel_area(DEPS foundation/core foundation/l10n workspace/index)
