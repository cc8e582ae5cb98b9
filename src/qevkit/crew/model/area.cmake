vantorel_area(DEPS foundation/core)
