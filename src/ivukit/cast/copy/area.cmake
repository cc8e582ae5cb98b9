vantorel_area(DEPS ivukit_personas_cast ivukit_wording_spoken ivukit_voice_runtime ivukit_voice_casting
              qevkit_onboarding_script qevkit_review_seats qevkit_foundation_l10n LIBS ICU::uc ICU::i18n)
