vantorel_area(usage DEPS core)
