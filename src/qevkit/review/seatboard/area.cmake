vantorel_area(DEPS foundation/core review/records review/config review/status review/seats review/verdicts)
