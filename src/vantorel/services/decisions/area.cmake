vantorel_area(QT DEPS services / workers services / live state / decisions state / live state / activity state /
              configuration qevkit_foundation_core qevkit_foundation_files qevkit_live_scan qevkit_live_git
                  qevkit_live_readers qevkit_live_audit qevkit_decisions_seeding qevkit_decisions_registry
                      qevkit_decisions_drift)
