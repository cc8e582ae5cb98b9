vantorel_area(continuity DEPS core files)
