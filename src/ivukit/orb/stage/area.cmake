vantorel_area(DEPS orb/art orb/motion)
