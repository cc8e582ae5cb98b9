vantorel_area(eventbus DEPS core files review reviewstatus)
