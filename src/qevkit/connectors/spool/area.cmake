# simdjson reads the spool's lines at memory speed.
find_package(simdjson REQUIRED GLOBAL)
vantorel_area(DEPS foundation/core foundation/files foundation/discovery connectors/catalog LIBS simdjson::simdjson)
