vantorel_area(DEPS foundation/core findings/opening review/records)
