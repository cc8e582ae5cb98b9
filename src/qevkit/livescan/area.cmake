vantorel_area(livescan DEPS live sessions agents continuity process design l10n core files)
