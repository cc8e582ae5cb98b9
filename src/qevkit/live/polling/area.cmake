vantorel_area(DEPS foundation/core foundation/loadstate live/sessions live/collisions live/readers)
