vantorel_area(DEPS foundation/core review/seats vault/text vault/model LIBS ICU::uc)
