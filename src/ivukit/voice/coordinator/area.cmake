vantorel_area(DEPS voice/settings voice/vocabulary personas/narration wording/spoken qevkit_foundation_core)
