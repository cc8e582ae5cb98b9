vantorel_area(QT DEPS ivukit_voice_vocabulary)
