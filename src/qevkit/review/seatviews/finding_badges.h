#pragma once
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/records/finding_lifecycle.h"

namespace qevkit {

// What the small marks on a review card show; the widgets only draw these.
struct BadgeFace {
    std::string icon;  // symbol name; empty for none
    std::string text;
    ColorToken color;
    bool operator==(const BadgeFace&) const = default;
};

namespace FindingBadges {

// A finding's analysis domain: a known raw value (exact case) gets its
// icon, localised name and colour; anything else shows its own words
// capitalised beside the code icon, in the muted colour.
BadgeFace domain(std::string_view raw);

// "CREATED", "ACK", "RESOLVED"... in the stage's colour.
BadgeFace lifecycle(FindingLifecycle stage);
// "Lifecycle: ACK".
std::string lifecycleLabel(FindingLifecycle stage);

// A record older than three days (strictly) is stale on the review card.
inline constexpr std::chrono::seconds kStaleAfter{259'200};
bool isStale(TimePoint createdAt, TimePoint now);

// The compact age ("1m", "3d") and what a screen reader says for it.
struct Age {
    std::string text;
    std::string accessibilityLabel;
    ColorToken color;
    bool operator==(const Age&) const = default;
};
Age age(TimePoint createdAt, bool isStale, TimePoint now);

}  // namespace FindingBadges

}  // namespace qevkit
