vantorel_area(QT DEPS qevkit_lanes_bus)
