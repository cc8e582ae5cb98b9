vantorel_area(DEPS qevkit_providers_catalog qevkit_foundation_core LIBS CURL::libcurl)
