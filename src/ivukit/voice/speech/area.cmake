vantorel_area(DEPS voice/sidecar voice/vocabulary wording/spoken qevkit_foundation_core)
