vantorel_area(DEPS voice/hotkeys voice/settings voice/vocabulary wording/spoken qevkit_foundation_core qevkit_foundation_l10n)
