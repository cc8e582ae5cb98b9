vantorel_area(LIBS ICU::uc)
