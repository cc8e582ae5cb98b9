vantorel_area(DEPS foundation/core foundation/files foundation/l10n onboarding/script)
