vantorel_area(DEPS providers/catalog providers/routes)
