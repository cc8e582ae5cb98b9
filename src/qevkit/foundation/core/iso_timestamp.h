#pragma once
#include <optional>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::IsoTimestamp {

// An internet date-time: YYYY-MM-DDTHH:MM:SS, an optional fraction of a
// second, and "Z" or an offset ±HH:MM. Anything else gives nothing.
std::optional<TimePoint> parseInternetDateTime(std::string_view text);

}  // namespace qevkit::IsoTimestamp
