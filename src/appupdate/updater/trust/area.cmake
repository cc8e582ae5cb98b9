vantorel_area(DEPS qevkit_foundation_core LIBS OpenSSL::Crypto)
