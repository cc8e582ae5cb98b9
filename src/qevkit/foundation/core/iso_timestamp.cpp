/*
 * Reads internet date-times into a TimePoint. The date and time fields sit at fixed character
 * positions, and a local helper reads them as fixed-width decimal fields. After them comes an
 * optional fraction, then either "Z" or a numeric offset, and the form switches decide which of
 * these tails are accepted. Field ranges are checked only after the whole text has been consumed.
 * The calendar date is checked through std::chrono before the offset is subtracted to give UTC.
 */
#include "qevkit/foundation/core/iso_timestamp.h"

#include <chrono>

#include "qevkit/foundation/core/clock_instant.h"

namespace qevkit::IsoTimestamp {

namespace {

// Reads exactly `count` ASCII digits from `at`. `out` is written only on success, so a failed read
// leaves it as it was.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

std::optional<TimePoint> parseInternetDateTime(std::string_view text, InternetForm form) {
    int year, month, day, hour, minute, second;
    // Twenty is the shortest accepted text, "YYYY-MM-DDTHH:MM:SSZ". It also keeps the
    // fixed-position reads and text[19] below in range.
    if (text.size() < 20) return std::nullopt;
    if (!digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
        !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
        return std::nullopt;
    std::size_t at = 19;
    std::chrono::nanoseconds fraction{0};
    if (form.fraction && text[at] == '.') {
        ++at;
        std::size_t start = at;
        std::int64_t ns = 0;
        // Each fraction digit is weighted from tenths down: ".25" gives 2×100000000 + 5×10000000 =
        // 250000000 ns. Digits past the ninth get a scale of zero, so they are accepted but add
        // nothing.
        std::int64_t scale = 100'000'000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ns += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
        fraction = std::chrono::nanoseconds{ns};
    }
    // A text that ends after the seconds or the fraction has no zone and is refused.
    if (at >= text.size()) return std::nullopt;
    int offsetMinutes = 0;
    if (text[at] == 'Z') {
        ++at;
    } else if (form.offset && (text[at] == '+' || text[at] == '-')) {
        // A colon at the fourth place means "±HH:MM". Otherwise the offset is read as "±HHMM",
        // which is allowed only when the form says so.
        const bool colon = at + 3 < text.size() && text[at + 3] == ':';
        if (!colon && !form.offsetWithoutColon) return std::nullopt;
        const std::size_t minutesAt = at + (colon ? 4 : 3);
        int oh, om;
        if (!digits(text, at + 1, 2, oh) || !digits(text, minutesAt, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // East offsets are positive and are subtracted below: "10:00:00+02:00" has 120 here and
        // becomes 08:00:00 UTC.
        offsetMinutes = (oh * 60 + om) * (text[at] == '-' ? -1 : 1);
        at = minutesAt + 2;
    } else {
        return std::nullopt;
    }
    // Anything after the zone, such as trailing space or a second offset, refuses the whole text.
    if (at != text.size()) return std::nullopt;
    // Checked only once parsing is done. A leap second written as 60 is refused.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    // Refuses dates that do not exist, such as February 30 or February 29 in a common year.
    if (!date.ok()) return std::nullopt;
    const std::chrono::sys_seconds utc = std::chrono::sys_days{date} + std::chrono::hours{hour} +
                                         std::chrono::minutes{minute} + std::chrono::seconds{second} -
                                         std::chrono::minutes{offsetMinutes};
    return clockInstant(utc, fraction);
}

}  // namespace qevkit::IsoTimestamp
