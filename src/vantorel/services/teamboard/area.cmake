vantorel_area(QT DEPS services/teamcloud services/workers state/team qevkit_team_boardops qevkit_team_cloud
  qevkit_live_sessions qevkit_foundation_core)
