#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/status/qev_pipeline_posture.h"

namespace qevkit {

// The review pipeline's status as one record, taken anew at every refresh.
struct QevStatusSnapshot {
    QevPipelinePosture posture = QevPipelinePosture::unknown;
    bool toolPresent = false;  // qev.mjs is in the tool root
    std::int64_t unreadCount = 0;
    std::optional<TimePoint> lastScan;
    std::int64_t watchRootsPresent = 0;
    std::optional<std::string> lastError;  // why the posture could not be read

    bool operator==(const QevStatusSnapshot&) const = default;
};

}  // namespace qevkit
