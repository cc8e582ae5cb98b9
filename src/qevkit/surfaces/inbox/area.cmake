vantorel_area(DEPS foundation/core foundation/files foundation/redaction review/records LIBS ICU::uc)
