vantorel_area(QT DEPS vantorel_screens_seats qevkit_review_ledger qevkit_review_judgement qevkit_review_seatboard
                  qevkit_review_seats qevkit_review_records qevkit_foundation_core qevkit_foundation_l10n
                      qevkit_foundation_design qevkit_ui_kit)
