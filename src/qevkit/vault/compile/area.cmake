vantorel_area(DEPS foundation/core foundation/l10n vault/text vault/model vault/manifest vault/disk vault/render)
