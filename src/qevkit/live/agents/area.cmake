vantorel_area(DEPS foundation/core foundation/files surfaces/rulefiles)
