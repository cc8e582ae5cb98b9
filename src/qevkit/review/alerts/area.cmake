vantorel_area(DEPS foundation/core foundation/l10n foundation/loadstate review/records review/seats live/sessions live/collisions)
