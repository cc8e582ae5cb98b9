vantorel_area(DEPS foundation/core crew/model
              LIBS ICU::uc)
