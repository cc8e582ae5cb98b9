vantorel_area(DEPS wording/words qevkit_foundation_core qevkit_foundation_redaction qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n)
