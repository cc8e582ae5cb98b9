vantorel_area(DEPS providers/catalog)
