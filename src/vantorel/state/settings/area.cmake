vantorel_area(QT DEPS qevkit_settings_catalog)
