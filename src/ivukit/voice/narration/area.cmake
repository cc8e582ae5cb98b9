vantorel_area(DEPS voice/coordinator personas/cast personas/narration facts/model qevkit_foundation_l10n)
