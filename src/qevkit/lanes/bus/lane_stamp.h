#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The minute stamp message names begin with, "yyyyMMdd-HHmm" in the local
// time zone (the process's TZ).
namespace LaneStamp {

std::string format(TimePoint at);
// Twelve digits "yyyyMMddHHmm" read as a local time; none when they do not
// name a real minute (month 13, hour 99, a minute the clocks skipped).
std::optional<TimePoint> parse(std::string_view twelveDigits);

}  // namespace LaneStamp

}  // namespace qevkit
