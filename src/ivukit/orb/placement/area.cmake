vantorel_area(DEPS)
