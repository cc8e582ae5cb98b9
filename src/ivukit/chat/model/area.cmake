vantorel_area(DEPS ivukit_brain_session ivukit_wording_words qevkit_foundation_core qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n)
