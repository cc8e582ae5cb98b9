vantorel_area(DEPS foundation/core foundation/l10n foundation/design review/records review/seats review/seatboard review/verdicts review/judgement)
