vantorel_area(DEPS foundation/core surfaces/selftracking)
