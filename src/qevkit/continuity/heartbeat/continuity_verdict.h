#pragma once
#include <optional>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// How the previous run ended, settled once at launch: the machine rebooted
// under it, it stopped without a clean quit, nothing to recover (clean quit,
// first run, or still running elsewhere), or it cannot be told.
struct ContinuityVerdict {
    enum class Kind { reboot, vantorelDied, none, unmeasured };
    Kind kind = Kind::none;
    std::optional<TimePoint> boot;           // reboot: the current boot time
    std::optional<TimePoint> lastHeartbeat;  // reboot and vantorelDied

    static ContinuityVerdict reboot(TimePoint bootTime, TimePoint last) { return {Kind::reboot, bootTime, last}; }
    static ContinuityVerdict vantorelDied(TimePoint last) { return {Kind::vantorelDied, std::nullopt, last}; }
    static ContinuityVerdict none() { return {}; }
    static ContinuityVerdict unmeasured() { return {Kind::unmeasured, std::nullopt, std::nullopt}; }

    bool operator==(const ContinuityVerdict&) const = default;
};

}  // namespace qevkit
