vantorel_area(DEPS foundation/l10n workspace/index)
