vantorel_area(DEPS foundation/core foundation/l10n decisions/record review/records vault/text vault/render
              vault/schedule vault/sources)
