vantorel_area(DEPS foundation/core foundation/keychain foundation/l10n LIBS OpenSSL::Crypto)
