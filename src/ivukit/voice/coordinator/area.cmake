vantorel_area(DEPS voice/settings personas/narration wording/spoken qevkit_foundation_core)
