vantorel_area(QT DEPS state/configuration state/reviews state/live state/alerts state/activity
  services/scheduling services/workers services/neighbours services/reviews services/live
  qevkit_foundation_userconfig qevkit_foundation_defaults qevkit_review_config qevkit_review_eventbus)
