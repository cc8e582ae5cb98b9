vantorel_area(QT DEPS screens/review screens/reviewpanes screens/directives services/pasteboard state/app state/surfaces qevkit_surfaces_inbox qevkit_directives_board)
