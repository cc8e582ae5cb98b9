vantorel_area(DEPS foundation/core foundation/files foundation/redaction history/records radar/rows
              LIBS SQLite::SQLite3 ICU::uc)
