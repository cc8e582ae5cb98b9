vantorel_area(DEPS foundation/core foundation/l10n team/cloud LIBS OpenSSL::Crypto)
