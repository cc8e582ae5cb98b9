vantorel_area(DEPS orb/motion)
