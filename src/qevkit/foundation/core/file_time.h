#pragma once
#include <chrono>
#include <ctime>
#include <limits>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// A file's time from stat. Times the clock cannot hold (a file touched to
// year 3000 outruns nanoseconds since 1970) saturate at the clock's ends
// instead of wrapping around.
inline TimePoint timePointOf(const struct timespec& ts) {
    using Duration = TimePoint::duration;
    constexpr auto kMaxSeconds = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count() - 1;
    constexpr auto kMinSeconds = std::chrono::duration_cast<std::chrono::seconds>(Duration::min()).count() + 1;
    if (ts.tv_sec > kMaxSeconds) return TimePoint::max();
    if (ts.tv_sec < kMinSeconds) return TimePoint::min();
    return TimePoint{
        std::chrono::duration_cast<Duration>(std::chrono::seconds{ts.tv_sec} + std::chrono::nanoseconds{ts.tv_nsec})};
}

}  // namespace qevkit
