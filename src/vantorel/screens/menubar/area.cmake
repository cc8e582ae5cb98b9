<<<<<<< HEAD
vantorel_area(QT DEPS vantorel_hub screens/history state/history services/history state/live state/reviews state/configuration state/navigation state/team state/bylaw screens/live screens/audit services/workers
=======
vantorel_area(QT DEPS vantorel_hub screens/overview state/overview qevkit_overview_rows state/history services/history qevkit_foundation_loadstate qevkit_history_records state/live state/reviews state/configuration state/navigation state/team state/bylaw screens/live screens/audit services/workers
>>>>>>> i38
  qevkit_foundation_core qevkit_foundation_design qevkit_foundation_discovery qevkit_foundation_l10n qevkit_foundation_userconfig qevkit_live_board qevkit_live_readers
  qevkit_review_records qevkit_review_judgement qevkit_review_verdicts qevkit_team_enrolment qevkit_ui_kit)
