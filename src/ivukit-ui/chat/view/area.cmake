vantorel_area(QT DEPS chat/parts ivukit_chat_flow ivukit_ui_cast_hosting ivukit_ui_orb_view ivukit_chat_model ivukit_chat_days
              ivukit_chat_moments ivukit_chat_places ivukit_chat_words ivukit_brain_session ivukit_brain_keeping
              qevkit_findings_copy qevkit_review_seats qevkit_ui_kit
              qevkit_foundation_core qevkit_foundation_design qevkit_foundation_l10n)
