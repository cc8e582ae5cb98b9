vantorel_area(DEPS foundation/core foundation/files review/records LIBS ICU::uc)
