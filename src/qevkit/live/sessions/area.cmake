vantorel_area(DEPS foundation/core live/project)
