vantorel_area(DEPS foundation/core continuity/project continuity/stamps continuity/briefs continuity/manifest continuity/heartbeat continuity/recovery live/sessions live/collisions)
