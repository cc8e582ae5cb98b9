vantorel_area(DEPS foundation/loadstate live/sessions live/collisions live/readers)
