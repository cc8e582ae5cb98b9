#pragma once
#include <cstdint>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/records/finding_lifecycle.h"

namespace qevkit {

// One accepted lifecycle transition with the posture score around it.
struct QevLifecycleAuditEntry {
    std::string findingId;
    FindingLifecycle from = FindingLifecycle::created;
    FindingLifecycle to = FindingLifecycle::created;
    TimePoint at;
    std::int64_t postureBefore = 0;
    std::int64_t postureAfter = 0;

    std::int64_t postureDelta() const { return postureAfter - postureBefore; }
    bool operator==(const QevLifecycleAuditEntry&) const = default;
};

}  // namespace qevkit
