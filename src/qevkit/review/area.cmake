vantorel_area(review DEPS core files l10n LIBS ICU::uc ICU::i18n OpenSSL::Crypto)
