vantorel_area(DEPS foundation/core foundation/l10n crew/preview onboarding/script onboarding/host)
