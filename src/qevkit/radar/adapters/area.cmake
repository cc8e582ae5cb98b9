vantorel_area(DEPS foundation/core foundation/files foundation/discovery foundation/redaction foundation/settings
              history/records decisions/record decisions/registry connectors/catalog connectors/spool review/records review/verdicts radar/rows radar/index
              LIBS nlohmann_json::nlohmann_json)
