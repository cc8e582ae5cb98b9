vantorel_area(DEPS history/records foundation/core foundation/files foundation/keychain foundation/l10n
  LIBS OpenSSL::Crypto)
