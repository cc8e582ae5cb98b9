vantorel_area(DEPS foundation/core LIBS ICU::uc)
