vantorel_area(DEPS crew/model)
