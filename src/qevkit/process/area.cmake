vantorel_area(process DEPS core files usage)
