vantorel_area(QT DEPS state/app state/reviews services/reviews services/opening screens/seats qevkit_findings_cards
  qevkit_review_records qevkit_review_seats qevkit_review_verdicts
  qevkit_foundation_l10n qevkit_foundation_design qevkit_ui_kit)
