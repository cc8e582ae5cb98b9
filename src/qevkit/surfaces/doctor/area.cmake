vantorel_area(DEPS foundation/core foundation/l10n review/config review/records notifications/queue surfaces/hooks surfaces/paths surfaces/inbox surfaces/selftracking)
