vantorel_area(DEPS foundation/core foundation/files foundation/process review/records bylaw/document
              bylaw/compose bylaw/reach decisions/record vault/text vault/model)
