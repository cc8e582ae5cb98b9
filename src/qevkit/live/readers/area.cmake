# simdjson validates whole conversation and session files at memory speed.
find_package(simdjson REQUIRED GLOBAL)
vantorel_area(DEPS foundation/core foundation/files live/sessions live/agents LIBS ICU::uc ICU::i18n simdjson::simdjson)
