vantorel_area(DEPS foundation/core foundation/files foundation/discovery review/records review/config foundation/l10n review/seats)
