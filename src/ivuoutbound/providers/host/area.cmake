vantorel_area(DEPS providers/engines providers/signin ivukit_brain_session qevkit_providers_catalog
              qevkit_shared_settings qevkit_foundation_keychain qevkit_foundation_l10n)
