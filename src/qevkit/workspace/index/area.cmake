vantorel_area(DEPS foundation/core foundation/files
              LIBS SQLite::SQLite3 ICU::uc)
