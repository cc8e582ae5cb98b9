vantorel_area(QT DEPS screens/team/kit screens/team/faces services/spend qevkit_foundation_core qevkit_foundation_design
  qevkit_foundation_l10n qevkit_usage_spend qevkit_ui_kit)
