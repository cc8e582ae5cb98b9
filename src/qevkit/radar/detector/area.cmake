vantorel_area(DEPS foundation/core foundation/discovery foundation/redaction history/records connectors/spool
              directives/record radar/adapters LIBS nlohmann_json::nlohmann_json ICU::uc)
