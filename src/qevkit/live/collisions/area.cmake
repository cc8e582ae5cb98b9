vantorel_area(DEPS foundation/core live/sessions)
