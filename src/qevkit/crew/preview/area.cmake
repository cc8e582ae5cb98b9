vantorel_area(DEPS crew/drafting crew/store)
