vantorel_area(DEPS foundation/core foundation/files surfaces/hooks surfaces/paths)
