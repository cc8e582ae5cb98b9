vantorel_area(DEPS foundation/core foundation/redaction continuity/project continuity/briefs continuity/manifest continuity/batons continuity/handoff live/sessions live/collisions)
