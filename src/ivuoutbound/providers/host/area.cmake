vantorel_area(DEPS providers/engines providers/vault providers/signin ivuoutbound_http ivukit_brain_session
              qevkit_providers_catalog qevkit_providers_routes qevkit_providers_connection qevkit_shared_settings
              qevkit_team_cloud qevkit_foundation_keychain qevkit_foundation_l10n)
