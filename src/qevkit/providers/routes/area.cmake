vantorel_area(DEPS foundation/core providers/catalog)
