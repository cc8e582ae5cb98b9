vantorel_area(DEPS foundation/core foundation/l10n foundation/process)
