vantorel_area(agents DEPS core)
