vantorel_area(DEPS foundation/core live/readers live/git live/agents)
