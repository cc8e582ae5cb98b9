vantorel_area(DEPS signals/pipeline signals/consent foundation/l10n)
