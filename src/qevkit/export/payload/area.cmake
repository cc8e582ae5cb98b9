vantorel_area(DEPS foundation/core foundation/files foundation/l10n export/rows review/alerts review/config review/records review/status live/sessions live/collisions)
