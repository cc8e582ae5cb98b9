vantorel_area(DEPS assistantsettings/length voice/settings voice/runtime voice/vocabulary brain/history chat/words qevkit_shared_settings
              qevkit_foundation_settings qevkit_foundation_l10n)
