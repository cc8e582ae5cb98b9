vantorel_area(DEPS chat/model chat/days ivukit_brain_session qevkit_review_seats qevkit_foundation_l10n
              LIBS ICU::uc ICU::i18n)
