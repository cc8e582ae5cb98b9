vantorel_area(DEPS wording/spoken qevkit_foundation_core)
