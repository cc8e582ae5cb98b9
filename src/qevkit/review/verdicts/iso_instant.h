#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Internet date-times (2026-05-01T09:30:00.250Z) as the verdict files hold
// them: written in UTC with milliseconds, read with or without a fraction.
namespace IsoInstant {

// "YYYY-MM-DDTHH:MM:SS.mmmZ"; sub-millisecond parts are dropped.
std::string formatMillis(TimePoint instant);

// With or without ".digits" after the seconds; the zone is "Z" or an offset
// "+HH:MM" / "+HHMM". None for anything else, for impossible dates and for
// instants the clock cannot hold.
std::optional<TimePoint> parse(std::string_view text);

}  // namespace IsoInstant

}  // namespace qevkit
