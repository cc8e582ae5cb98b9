vantorel_area(QT DEPS services/neighbours services/workers qevkit_foundation_core qevkit_foundation_process
              qevkit_bylaw_install qevkit_bylaw_reach qevkit_decisions_record
              qevkit_review_records qevkit_vault_bridge qevkit_vault_compile qevkit_vault_schedule)
