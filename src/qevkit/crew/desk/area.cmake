vantorel_area(DEPS crew/model crew/routing crew/assignment)
