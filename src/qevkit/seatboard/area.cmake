vantorel_area(seatboard DEPS core review reviewconfig reviewstatus seats verdicts)
