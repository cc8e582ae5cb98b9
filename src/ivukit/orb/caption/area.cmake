vantorel_area(DEPS orb/placement)
