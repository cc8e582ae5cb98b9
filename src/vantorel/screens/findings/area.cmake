vantorel_area(QT DEPS screens/review screens/reviewpanes state/app state/surfaces services/pasteboard qevkit_surfaces_inbox
  qevkit_findings_cardcopy)
