vantorel_area(DEPS foundation/l10n connectors/catalog connectors/doctor)
