vantorel_area(DEPS foundation/core continuity/project continuity/briefs continuity/stamps live/sessions)
