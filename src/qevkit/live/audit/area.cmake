vantorel_area(DEPS foundation/core foundation/process live/sessions live/git)
