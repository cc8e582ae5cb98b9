vantorel_area(DEPS voice/settings voice/runtime voice/vocabulary brain/history chat/words qevkit_shared_settings
              qevkit_foundation_settings qevkit_foundation_l10n)
