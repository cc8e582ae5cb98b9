vantorel_area(DEPS foundation/core foundation/design foundation/l10n live/readers live/sessions)
