vantorel_area(DEPS foundation/core foundation/process live/project live/readers)
