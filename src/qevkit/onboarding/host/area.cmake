vantorel_area(DEPS foundation/core foundation/settings shared/settings review/seats crew/store onboarding/script onboarding/progress)
