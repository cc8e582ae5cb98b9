vantorel_area(DEPS foundation/core foundation/files foundation/l10n history/records governance/events
                   workspace/index
              LIBS ICU::uc)
