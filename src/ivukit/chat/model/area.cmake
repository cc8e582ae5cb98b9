vantorel_area(DEPS ivukit_brain_session ivukit_wording_words ivukit_wording_spoken qevkit_foundation_core qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n)
