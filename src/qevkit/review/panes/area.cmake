vantorel_area(DEPS foundation/core foundation/l10n foundation/design review/config review/status review/records
  review/workerenv live/inventory)
