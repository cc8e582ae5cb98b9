vantorel_area(QT DEPS ivukit_orb_art)
