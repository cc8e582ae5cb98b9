vantorel_area(DEPS foundation/core review/records review/eventbus)
