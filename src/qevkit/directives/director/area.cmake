vantorel_area(DEPS directives/composer directives/issuer directives/record foundation/core foundation/files foundation/discovery review/records review/plain)
