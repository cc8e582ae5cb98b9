vantorel_area(LIBS CURL::libcurl)
