vantorel_area(DEPS foundation/core lanes/bus LIBS ICU::uc)
