vantorel_area(DEPS foundation/core foundation/files review/records review/status)
