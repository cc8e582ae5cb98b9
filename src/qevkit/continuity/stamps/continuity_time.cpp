/*
 * Converts between TimePoint and the text and number forms that continuity files use. Formatting
 * and parsing of internet date-times pass straight to the shared foundation helpers. The baton
 * stamp is built and read here, from broken-down UTC fields that gmtime_r and timegm give. Reading
 * a stamp runs digits first, then civilSeconds to reject impossible dates, then timeOf to reject
 * times the clock cannot hold.
 */
#include "qevkit/continuity/stamps/continuity_time.h"

#include <time.h>

#include <cmath>
#include <cstdio>

#include "qevkit/foundation/core/clock_instant.h"
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"

namespace qevkit::ContinuityTime {

namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Calendar fields in human numbering: the full year and months 1 to 12, not the offsets struct tm
// uses.
struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

Fields fieldsOf(seconds since) {
    const time_t t = static_cast<time_t>(since.count());
    struct tm parts {};
    ::gmtime_r(&t, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// Whole seconds since 1970; none for a date that does not exist.
std::optional<seconds> civilSeconds(const Fields& f) {
    // timegm would quietly carry an hour of 24 or a minute of 60 into the next unit, so
    // out-of-range fields are refused before it runs; a second of 60 is refused as well.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    struct tm parts {};
    parts.tm_year = f.year - 1900;
    parts.tm_mon = f.month - 1;
    parts.tm_mday = f.day;
    parts.tm_hour = f.hour;
    parts.tm_min = f.minute;
    parts.tm_sec = f.second;
    const time_t t = ::timegm(&parts);
    // timegm normalises 31 February into March: such a date is no date.
    if (fieldsOf(seconds{t}).day != f.day) return std::nullopt;
    return seconds{t};
}

// The clock holds about 292 years either side of 1970; a stamp outside
// them (year 9999 in an agent's transcript) is no time rather than one
// wrapped round into the past.
std::optional<TimePoint> timeOf(seconds civil, std::chrono::nanoseconds fraction = {}) {
    return clockInstant(std::chrono::sys_seconds{civil}, fraction);
}

// Reads exactly count decimal digits from position at; a sign, space or short text fails, and out
// keeps its old value on failure.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    out = value;
    return true;
}

}  // namespace

std::string internetSeconds(TimePoint moment) { return InternetDateTime::utcSeconds(moment); }

std::optional<TimePoint> parseInternetSeconds(std::string_view text) { return IsoTimestamp::parseUtcSeconds(text); }

std::optional<TimePoint> parseInternet(std::string_view text) { return IsoTimestamp::parseInternetDateTime(text); }

std::string batonStamp(TimePoint moment) {
    // Flooring rather than truncating keeps the fraction between 0 and 999: for -0.5 s, ms is -500
    // and whole is -1 s, so the printed fraction is 500 and the stamp reads 19691231T235959.500Z.
    const auto ms = floor<milliseconds>(moment.time_since_epoch());
    const auto whole = floor<seconds>(ms);
    const Fields f = fieldsOf(whole);
    char out[32];
    std::snprintf(out, sizeof out, "%04d%02d%02dT%02d%02d%02d.%03dZ", f.year, f.month, f.day, f.hour, f.minute,
                  f.second, static_cast<int>((ms - whole).count()));
    return out;
}

std::optional<TimePoint> batonStampTime(std::string_view name) {
    // The stamp is 19 characters: eight date digits, T, six time digits, a dot and three
    // millisecond digits; anything after them, such as the Z, is not read.
    if (name.size() < 19) return std::nullopt;
    Fields f;
    int millis = 0;
    if (!digits(name, 0, 4, f.year) || !digits(name, 4, 2, f.month) || !digits(name, 6, 2, f.day) || name[8] != 'T' ||
        !digits(name, 9, 2, f.hour) || !digits(name, 11, 2, f.minute) || !digits(name, 13, 2, f.second) ||
        name[15] != '.' || !digits(name, 16, 3, millis))
        return std::nullopt;
    const auto civil = civilSeconds(f);
    if (!civil) return std::nullopt;
    return timeOf(*civil, milliseconds{millis});
}

double epochSeconds(TimePoint moment) { return std::chrono::duration<double>(moment.time_since_epoch()).count(); }

TimePoint fromEpochSeconds(double seconds) {
    // Beyond what the clock holds the conversion would be undefined.
    constexpr double kLimit = 9.2e9;
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) return TimePoint{};
    return TimePoint{duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds))};
}

}  // namespace qevkit::ContinuityTime
