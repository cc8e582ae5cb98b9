vantorel_area(reviewstatus DEPS core files discovery review reviewconfig l10n seats)
