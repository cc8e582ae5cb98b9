vantorel_area(DEPS orb/placement orb/position)
