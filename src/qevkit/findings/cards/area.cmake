vantorel_area(DEPS foundation/core foundation/l10n foundation/design review/records review/seats review/verdicts
  review/seatboard review/judgement review/seatviews)
