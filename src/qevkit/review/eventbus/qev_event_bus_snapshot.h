#pragma once
#include <cstdint>
#include <optional>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The bus's figures at one moment, for the review pipeline console.
struct QevEventBusSnapshot {
    std::int64_t subscriberCount = 0;  // live subscribers only
    std::int64_t pendingBatchCount = 0;
    std::int64_t currentBatchWindowMs = 0;
    std::int64_t dedupeSetSize = 0;
    std::int64_t watchRootCount = 0;
    std::int64_t eventsProcessed = 0;
    bool isHealthy = true;
    std::optional<TimePoint> lastEventAt;
    double averageLatencyMs = 0;
    double eventsPerSecond = 0;

    bool operator==(const QevEventBusSnapshot&) const = default;
};

}  // namespace qevkit
