vantorel_area(DEPS foundation/core foundation/files live/project continuity/stamps continuity/manifest LIBS ICU::uc)
