vantorel_area(DEPS foundation/core continuity/project)
