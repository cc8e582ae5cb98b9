#pragma once
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// A civil instant (whole seconds since 1970, from a date and a time of day)
// plus a fraction, as the clock's time point. The clock holds nanoseconds in
// 64 bits, about 292 years either side of 1970: a date outside that (2263,
// 9999, year 1) gives nothing instead of wrapping round.
inline std::optional<TimePoint> clockInstant(std::chrono::sys_seconds civil, std::chrono::nanoseconds fraction) {
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000LL - 1;
    const std::int64_t seconds = civil.time_since_epoch().count();
    if (seconds > limit || seconds < -limit) return std::nullopt;
    if (fraction < std::chrono::nanoseconds{0} || fraction >= std::chrono::seconds{1}) return std::nullopt;
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{seconds} + fraction)};
}

}  // namespace qevkit
