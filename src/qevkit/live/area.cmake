# simdjson validates whole conversation and session files at memory speed.
find_package(simdjson REQUIRED GLOBAL)
vantorel_area(live DEPS core files sessions agents continuity LIBS ICU::uc ICU::i18n simdjson::simdjson)
