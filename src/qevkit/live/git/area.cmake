vantorel_area(DEPS foundation/core foundation/process continuity/project live/readers)
