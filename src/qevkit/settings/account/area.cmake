vantorel_area(DEPS foundation/core foundation/l10n team/enrolment team/cloud)
