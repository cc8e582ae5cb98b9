vantorel_area(QT DEPS screens/review screens/reviewpanes state/app state/surfaces qevkit_surfaces_inbox)
