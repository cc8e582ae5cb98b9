vantorel_area(DEPS directives/record foundation/core foundation/files review/records LIBS ICU::uc)
