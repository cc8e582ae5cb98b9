vantorel_area(defaults DEPS core files)
