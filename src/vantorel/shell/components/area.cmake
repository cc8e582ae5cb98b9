vantorel_area(QT)
