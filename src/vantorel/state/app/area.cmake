vantorel_area(QT DEPS state/configuration state/reviews state/live state/alerts state/activity state/navigation state/continuity
  services/workers services/neighbours services/reviews services/live
  qevkit_foundation_core qevkit_foundation_process qevkit_foundation_userconfig qevkit_live_readers
  qevkit_review_config qevkit_review_eventbus qevkit_review_workerenv qevkit_review_verdicts)
