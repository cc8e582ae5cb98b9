vantorel_area(DEPS foundation/core foundation/l10n foundation/settings bylaw/drift notifications/policy
  notifications/wording review/records review/seats)
