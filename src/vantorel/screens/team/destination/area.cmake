vantorel_area(QT DEPS screens/team/kit screens/team/accounts screens/team/devices screens/team/org
  screens/team/thiscomputer screens/team/unenrolled screens/team/crew services/spend services/teamboard state/team
  state/navigation state/settings vantorel_hub qevkit_foundation_core qevkit_foundation_design qevkit_foundation_l10n
  qevkit_foundation_redaction qevkit_team_board qevkit_ui_kit)
