vantorel_area(DEPS foundation/core foundation/keychain foundation/l10n foundation/net LIBS OpenSSL::Crypto)
