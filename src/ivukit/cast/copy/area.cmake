vantorel_area(DEPS ivukit_personas_cast ivukit_wording_spoken qevkit_foundation_l10n LIBS ICU::uc ICU::i18n)
