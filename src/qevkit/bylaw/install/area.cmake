vantorel_area(DEPS foundation/core foundation/files live/rulefiles bylaw/document bylaw/compose bylaw/crew)
