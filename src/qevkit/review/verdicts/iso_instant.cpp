/*
 * Formats and parses UTC instants for verdict files. Formatting builds the text from chrono
 * calendar parts. Parsing hands off to IsoTimestamp with offsets without a colon allowed.
 */
#include "qevkit/review/verdicts/iso_instant.h"

#include <chrono>
#include <cstdio>

#include "qevkit/foundation/core/iso_timestamp.h"

namespace qevkit::IsoInstant {

using namespace std::chrono;

std::string formatMillis(TimePoint instant) {
    // floor rounds toward the past, so instants before 1970 still get a millisecond part from 0 to
    // 999 rather than a negative one.
    const auto ms = floor<milliseconds>(instant);
    const auto day = floor<days>(ms);
    const year_month_day ymd{day};
    // Example: 09:30:00.250 past midnight splits into hours 9, minutes 30, seconds 0 and
    // subseconds 250.
    const hh_mm_ss<milliseconds> time{ms - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return buffer;
}

std::optional<TimePoint> parse(std::string_view text) {
    return IsoTimestamp::parseInternetDateTime(text, {.offsetWithoutColon = true});
}

}  // namespace qevkit::IsoInstant
