vantorel_area(QT DEPS services/workers services/neighbours state/live state/activity state/configuration
  qevkit_foundation_core qevkit_live_scan qevkit_live_git qevkit_live_readers qevkit_live_collisions)
