vantorel_area(DEPS foundation/core foundation/l10n review/records review/seats review/seatboard review/status review/ledger review/alerts lanes/bus)
