vantorel_area(DEPS foundation/core foundation/l10n foundation/process review/config review/records review/workerenv)
