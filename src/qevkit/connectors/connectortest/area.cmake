vantorel_area(DEPS foundation/core foundation/discovery foundation/l10n foundation/process connectors/spool connectors/doctor)
