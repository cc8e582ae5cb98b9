vantorel_area(DEPS directives/record foundation/core review/records review/plain)
