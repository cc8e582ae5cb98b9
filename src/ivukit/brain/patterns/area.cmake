vantorel_area(DEPS wording/explicit wording/speech wording/words voice/settings qevkit_foundation_core
              qevkit_foundation_l10n)
