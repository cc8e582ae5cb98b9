vantorel_area(DEPS foundation/core foundation/files foundation/l10n review/config review/records review/repoconfig providers/catalog)
