#pragma once
#include <optional>
#include <vector>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// UTC calendar days as the radar's facets count them: year * 10000 +
// month * 100 + day.
namespace RadarDays {

// The last `count` days, today included, oldest first.
std::vector<int> last(int count, TimePoint now);
// 12:00 UTC of the day; none for a number that names no date.
std::optional<TimePoint> date(int day);

}  // namespace RadarDays

}  // namespace qevkit
