vantorel_area(DEPS foundation/core foundation/files foundation/redaction review/records surfaces/paths LIBS ICU::uc)
