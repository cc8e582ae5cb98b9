vantorel_area(QT DEPS qevkit_bylaw_reach)
