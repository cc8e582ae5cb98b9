vantorel_area(DEPS ivukit_brain_session ivukit_brain_keeping qevkit_foundation_l10n LIBS ICU::uc ICU::i18n)
