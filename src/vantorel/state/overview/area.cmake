vantorel_area(QT DEPS qevkit_overview_rows)
