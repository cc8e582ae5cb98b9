vantorel_area(DEPS foundation/core foundation/discovery foundation/settings review/verdicts radar/index decisions/registry
              radar/adapters LIBS Threads::Threads)
