vantorel_area(DEPS foundation/core foundation/files shared/settings)
