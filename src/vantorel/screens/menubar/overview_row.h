#pragma once
#include <optional>
#include <string>

#include "vantorel/screens/audit/fleet_health_text.h"

namespace vantorel {

// Two standings are one when their kinds are, and for a review its state.
inline bool operator==(const OverviewStanding& a, const OverviewStanding& b) {
    return a.kind == b.kind && (a.kind != OverviewStanding::Kind::review || a.review == b.review);
}

// One project as the tray popup lists it: identified by its root.
struct OverviewRow {
    std::string root;
    std::string name;
    std::string displayPath;
    bool watched = false;
    OverviewStanding standing;
    std::optional<std::string> newestReviewID;
    bool operator==(const OverviewRow&) const = default;
};

}  // namespace vantorel
