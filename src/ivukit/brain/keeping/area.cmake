vantorel_area(DEPS brain/session brain/history voice/settings qevkit_foundation_l10n)
