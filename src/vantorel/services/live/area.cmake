vantorel_area(QT DEPS services/workers services/neighbours state/live state/alerts state/activity state/configuration
  qevkit_live_scan qevkit_live_git qevkit_live_polling qevkit_live_collisions qevkit_foundation_process)
