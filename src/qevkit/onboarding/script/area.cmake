vantorel_area(DEPS foundation/core foundation/settings crew/store)
