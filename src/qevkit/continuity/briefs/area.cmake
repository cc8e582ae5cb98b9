vantorel_area(DEPS foundation/core foundation/files live/project)
