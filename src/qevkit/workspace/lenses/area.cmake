vantorel_area(DEPS foundation/core foundation/files foundation/l10n history/records workspace/snapshot
                   workspace/research
              LIBS ICU::uc)
