vantorel_area(DEPS foundation/core foundation/files continuity/project continuity/stamps continuity/manifest LIBS ICU::uc)
