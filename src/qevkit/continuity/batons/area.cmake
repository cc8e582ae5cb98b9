vantorel_area(DEPS foundation/core continuity/stamps continuity/manifest continuity/recovery live/sessions live/collisions)
