vantorel_area(DEPS foundation/core foundation/files continuity/stamps runtime/buildprobe)
