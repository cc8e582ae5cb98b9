vantorel_area(DEPS foundation/core foundation/files continuity/project continuity/heartbeat continuity/handoff continuity/recovery continuity/batons continuity/stamps)
