vantorel_area(QT DEPS qevkit_live_inventory)
