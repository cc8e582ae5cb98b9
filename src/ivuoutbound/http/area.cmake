vantorel_area(DEPS ivukit_brain_local ivukit_facts_model LIBS CURL::libcurl)
