vantorel_area(DEPS foundation/core foundation/files live/project continuity/heartbeat continuity/handoff continuity/recovery continuity/batons continuity/stamps)
