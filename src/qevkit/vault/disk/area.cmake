vantorel_area(DEPS foundation/files foundation/l10n vault/manifest)
