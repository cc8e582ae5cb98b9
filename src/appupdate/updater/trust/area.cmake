vantorel_area(DEPS qevkit_foundation_core qevkit_foundation_net LIBS OpenSSL::Crypto)
