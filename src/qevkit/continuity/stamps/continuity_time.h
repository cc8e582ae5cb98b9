#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// The time forms continuity files carry: whole-second internet date-times
// in UTC for records and batons, and the millisecond stamp that names baton
// files so that they sort by time. A time the clock cannot hold (outside
// about 1678 to 2262) reads as none.
namespace ContinuityTime {

// "2026-03-01T09:05:00Z": the second the moment falls in.
std::string internetSeconds(TimePoint moment);
// Exactly "YYYY-MM-DDTHH:MM:SSZ"; fractions and other zones are refused.
std::optional<TimePoint> parseInternetSeconds(std::string_view text);
// An internet date-time with or without fractional seconds, "Z" or a
// numeric offset.
std::optional<TimePoint> parseInternet(std::string_view text);

// "20260301T090500.042Z" (UTC, milliseconds cut, not rounded).
std::string batonStamp(TimePoint moment);
// The time in the first 19 characters of a baton name without its
// extension ("20260301T090500.042"); none when they do not read as one.
std::optional<TimePoint> batonStampTime(std::string_view name);

// Seconds since 1970 as a number with fraction, and back; a number that is
// no time the clock can hold gives 1970 itself.
double epochSeconds(TimePoint moment);
TimePoint fromEpochSeconds(double seconds);

}  // namespace ContinuityTime

}  // namespace qevkit
