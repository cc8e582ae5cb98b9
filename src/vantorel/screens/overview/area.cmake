vantorel_area(QT DEPS vantorel_hub state/overview services/overview state/reviews state/decisions state/live state/activity
  state/navigation state/configuration screens/decisions
  qevkit_overview_rows qevkit_overview_home qevkit_review_ledger qevkit_review_records qevkit_foundation_design
  qevkit_foundation_l10n qevkit_ui_kit screens/ledger screens/reviewcards services/reviews services/workers qevkit_foundation_discovery)
