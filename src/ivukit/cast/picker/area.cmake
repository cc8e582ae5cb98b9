vantorel_area(DEPS cast/rows cast/audition cast/copy ivukit_voice_casting ivukit_personas_cast ivukit_wording_spoken
              qevkit_foundation_l10n)
