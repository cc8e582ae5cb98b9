/*
 * Converts both ways between time points and the local-time minute stamp of message names, using
 * the C library's localtime_r and mktime.
 */
#include "qevkit/lanes/bus/lane_stamp.h"

#include <cstdio>
#include <ctime>

namespace qevkit::LaneStamp {

std::string format(TimePoint at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    // When the time cannot be broken down, the stamp comes back as all zeros.
    if (!::localtime_r(&t, &local)) return "00000000-0000";
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    return text;
}

std::optional<TimePoint> parse(std::string_view digits) {
    if (digits.size() != 12) return std::nullopt;
    int values[5] = {};
    const int widths[5] = {4, 2, 2, 2, 2};
    std::size_t at = 0;
    for (int i = 0; i < 5; ++i) {
        // Fields are read at fixed widths, four for the year and two for each of the rest, so
        // "202401050930" becomes 2024, 01, 05, 09, 30.
        for (int j = 0; j < widths[i]; ++j, ++at) {
            const char c = digits[at];
            if (c < '0' || c > '9') return std::nullopt;
            values[i] = values[i] * 10 + (c - '0');
        }
    }
    std::tm local{};
    local.tm_year = values[0] - 1900;
    local.tm_mon = values[1] - 1;
    local.tm_mday = values[2];
    local.tm_hour = values[3];
    local.tm_min = values[4];
    // The value -1 lets mktime decide whether daylight saving applies to that local minute.
    local.tm_isdst = -1;
    std::tm normalised = local;
    const std::time_t t = std::mktime(&normalised);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime carries month 13 into the next year: such a stamp names no minute.
    if (normalised.tm_year != local.tm_year || normalised.tm_mon != local.tm_mon ||
        normalised.tm_mday != local.tm_mday || normalised.tm_hour != local.tm_hour || normalised.tm_min != local.tm_min)
        return std::nullopt;
    // Reached only when mktime left every field as given, so month 13 or a minute skipped at a
    // clock change never gets here.
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace qevkit::LaneStamp
