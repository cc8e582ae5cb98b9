vantorel_area(files DEPS core)
