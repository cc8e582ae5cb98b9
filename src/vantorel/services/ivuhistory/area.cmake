vantorel_area(QT DEPS ivukit_brain_history LIBS Qt6::DBus)
