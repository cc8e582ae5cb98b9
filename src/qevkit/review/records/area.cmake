# simdjson reads records at memory speed; nlohmann settles what it refuses.
find_package(simdjson REQUIRED GLOBAL)
vantorel_area(DEPS foundation/core foundation/files foundation/l10n review/config foundation/discovery LIBS ICU::uc ICU::i18n simdjson::simdjson)
