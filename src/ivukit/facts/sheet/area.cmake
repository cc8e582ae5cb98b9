vantorel_area(DEPS qevkit_foundation_core qevkit_foundation_l10n qevkit_review_seats LIBS ICU::uc ICU::i18n)
