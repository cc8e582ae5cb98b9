vantorel_area(DEPS foundation/core workspace/index workspace/snapshot workspace/research)
