vantorel_area(DEPS foundation/core bylaw/document)
