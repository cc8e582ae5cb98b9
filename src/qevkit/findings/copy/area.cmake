vantorel_area(DEPS directives/composer directives/record foundation/core review/records review/plain)
