vantorel_area(DEPS voice/narration voice/coordinator voice/settings voice/install voice/casting voice/calls voice/speech
              voice/vocabulary personas/cast personas/narration wording/speakability wording/spoken facts/model
              qevkit_foundation_core qevkit_foundation_files qevkit_foundation_l10n)
