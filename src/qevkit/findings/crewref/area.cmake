vantorel_area(DEPS crew/routing review/records)
