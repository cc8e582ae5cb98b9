vantorel_area(DEPS qevkit_directives_board qevkit_vault_text qevkit_vault_render qevkit_foundation_files
              qevkit_foundation_l10n qevkit_foundation_core)
