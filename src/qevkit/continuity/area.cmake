vantorel_area(continuity DEPS core files LIBS OpenSSL::Crypto)
