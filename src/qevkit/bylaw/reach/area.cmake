vantorel_area(DEPS foundation/core foundation/files foundation/l10n live/rulefiles bylaw/document bylaw/compose
              bylaw/install)
