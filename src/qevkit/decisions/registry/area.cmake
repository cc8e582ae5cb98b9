vantorel_area(DEPS foundation/core foundation/files decisions/record decisions/seeding LIBS ICU::uc)
