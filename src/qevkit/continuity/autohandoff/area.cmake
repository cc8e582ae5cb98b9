vantorel_area(DEPS foundation/core foundation/redaction continuity/briefs continuity/manifest continuity/batons live/sessions live/collisions)
