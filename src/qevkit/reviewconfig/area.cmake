vantorel_area(reviewconfig DEPS core)
