vantorel_area(QT DEPS qevkit_foundation_files)
