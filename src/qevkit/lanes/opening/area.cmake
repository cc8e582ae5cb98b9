vantorel_area(DEPS lanes / bus findings / opening)
