vantorel_area()
