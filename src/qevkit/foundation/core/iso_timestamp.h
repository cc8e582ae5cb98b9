#pragma once
#include <optional>
#include <string_view>

#include "qevkit/foundation/core/clock.h"

namespace qevkit::IsoTimestamp {

// What an internet date-time may hold beyond "YYYY-MM-DDTHH:MM:SSZ" (the
// letters upper-case, hours to 23, minutes and seconds to 59, a date that
// exists, an instant the clock can hold).
struct InternetForm {
    bool fraction = true;             // ".digits" after the seconds, any number of them
    bool offset = true;               // a numeric zone "±HH:MM" in place of "Z"
    bool offsetWithoutColon = false;  // "±HHMM" as well
};

// The one reader of internet date-times: nothing for any other text.
std::optional<TimePoint> parseInternetDateTime(std::string_view text, InternetForm form = {});

// "YYYY-MM-DDTHH:MM:SSZ" exactly: what this system writes into its files.
inline std::optional<TimePoint> parseUtcSeconds(std::string_view text) {
    return parseInternetDateTime(text, {.fraction = false, .offset = false});
}

}  // namespace qevkit::IsoTimestamp
