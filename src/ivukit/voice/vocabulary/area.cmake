vantorel_area(DEPS wording/spoken)
