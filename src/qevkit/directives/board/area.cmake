vantorel_area(DEPS directives/record foundation/core foundation/files LIBS ICU::uc)
