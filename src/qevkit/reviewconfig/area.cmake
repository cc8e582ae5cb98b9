vantorel_area(reviewconfig DEPS core files settings)
