vantorel_area(DEPS foundation/core foundation/files notifications/queue LIBS ICU::uc)
