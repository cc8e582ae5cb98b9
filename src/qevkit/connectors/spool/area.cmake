vantorel_area(DEPS foundation/core foundation/files foundation/discovery connectors/catalog)
