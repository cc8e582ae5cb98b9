vantorel_area(DEPS foundation/core governance/events governance/store review/records)
