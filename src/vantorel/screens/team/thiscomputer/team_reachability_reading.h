#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/team/cloud/team_cloud_probe.h"

namespace vantorel {

// How the cloud's reachability is worded: a short word and its tone, a
// hollow dot while nothing was measured, and the sentence under it.
struct TeamReachabilityReading {
    std::string word;
    qevkit::ColorToken tone;
    bool hollow = false;
    std::string note;
    bool operator==(const TeamReachabilityReading&) const = default;

    // Only an answered probe says reachable or unreachable; none, or one
    // idle or still checking, reads as not checked. A check under way
    // keeps the earlier answer's word.
    static TeamReachabilityReading resolve(const std::optional<qevkit::TeamCloudProbeResult>& probe);
};

}  // namespace vantorel
