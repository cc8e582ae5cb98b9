vantorel_area(DEPS foundation/core foundation/process)
