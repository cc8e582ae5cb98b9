#pragma once
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/design/color_token.h"
#include "qevkit/review/records/qev_review.h"

namespace qevkit {

// How current the fleet's review records are, in one sentence: when the last
// complete panel ran, whether a newer record has no finished panel, or that
// none ever finished; stale after a day.
namespace FindingsFleetLead {

struct State {
    std::optional<TimePoint> lastCompletePanel;  // seed records left out
    std::optional<TimePoint> newestRecord;
    std::optional<TimePoint> oldestRecord;
    TimePoint now{};
    bool operator==(const State&) const = default;
};

State state(const std::vector<QevReview>& reviews, TimePoint now);
// None when there is no record at all.
std::optional<std::string> line(const State& state);
// More than a day since the last complete panel (or, with none, the oldest record).
bool isStale(const State& state);
// "exclamationmark.circle" stale, "clock" while no or no newest panel finished, else "checkmark.circle".
std::string icon(const State& state);
ColorToken color(const State& state);

}  // namespace FindingsFleetLead

}  // namespace qevkit
