vantorel_area(DEPS voice/vocabulary wording/spoken qevkit_foundation_core)
