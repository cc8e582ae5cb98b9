vantorel_area(DEPS foundation/core foundation/files governance/events)
