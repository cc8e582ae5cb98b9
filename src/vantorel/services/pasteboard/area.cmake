vantorel_area(QT DEPS qevkit_findings_copy)
