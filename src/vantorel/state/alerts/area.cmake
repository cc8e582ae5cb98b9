vantorel_area(QT DEPS qevkit_review_alerts)
