vantorel_area(QT DEPS services/workers state/workspace qevkit_workspace_controller qevkit_workspace_root
                      qevkit_foundation_core)
