vantorel_area(DEPS foundation/core foundation/design foundation/l10n findings/opening findings/copy directives/record review/records review/plain review/lexicon)
