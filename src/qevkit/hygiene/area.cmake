vantorel_area(hygiene DEPS core files review)
