vantorel_area(DEPS providers/endpoints ivuoutbound_http)
