vantorel_area(DEPS foundation/core foundation/discovery foundation/l10n connectors/catalog connectors/spool)
