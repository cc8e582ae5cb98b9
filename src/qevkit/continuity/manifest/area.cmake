vantorel_area(DEPS foundation/core live/project continuity/briefs continuity/stamps live/sessions)
