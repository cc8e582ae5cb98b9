vantorel_area(DEPS orb/motion orb/stage voice/vocabulary qevkit_review_seats)
