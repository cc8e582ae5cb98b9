vantorel_area(DEPS updater/trust updater/feed updater/transport updater/install qevkit_foundation_core
              qevkit_foundation_files)
