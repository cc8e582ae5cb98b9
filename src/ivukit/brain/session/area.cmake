vantorel_area(DEPS brain/local brain/router wording/spoken qevkit_foundation_core qevkit_foundation_l10n)
