vantorel_area(discovery DEPS core process LIBS ICU::uc)
