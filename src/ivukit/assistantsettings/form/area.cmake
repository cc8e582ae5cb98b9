vantorel_area(DEPS voice/settings voice/runtime voice/vocabulary brain/history qevkit_shared_settings
              qevkit_foundation_settings qevkit_foundation_l10n)
