vantorel_area(DEPS foundation/core foundation/discovery foundation/settings review/verdicts radar/index
              radar/adapters LIBS Threads::Threads)
