vantorel_area(DEPS foundation/l10n review/records review/seats review/seatboard review/verdicts)
