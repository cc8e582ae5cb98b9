vantorel_area(DEPS foundation/core review/records vault/text)
