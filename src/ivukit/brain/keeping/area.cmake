vantorel_area(DEPS brain/session brain/history voice/settings wording/spoken)
