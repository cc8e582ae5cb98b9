vantorel_area(DEPS providers/endpoints providers/vault qevkit_foundation_http ivukit_brain_session ivukit_brain_local
              ivukit_facts_sheet ivukit_wording_spoken qevkit_providers_connection qevkit_foundation_redaction
              qevkit_foundation_settings qevkit_foundation_core)
