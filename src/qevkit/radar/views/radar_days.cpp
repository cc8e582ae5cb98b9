/*
 * Converts between instants and the packed day numbers the radar facets count, in both directions.
 */
#include "qevkit/radar/views/radar_days.h"

#include "qevkit/radar/rows/radar_row.h"

namespace qevkit::RadarDays {

// Offsets run from -(count-1) up to 0, so a count of 3 gives the days of now minus two days, now
// minus one day and now. A count of 0 or less gives an empty list.
std::vector<int> last(int count, TimePoint now) {
    std::vector<int> days;
    for (int offset = -(count - 1); offset <= 0 && count > 0; ++offset)
        days.push_back(radarDayNumber(now + std::chrono::days{offset}));
    return days;
}

std::optional<TimePoint> date(int day) {
    const std::chrono::year_month_day ymd{std::chrono::year{day / 10000},
                                          std::chrono::month{static_cast<unsigned>((day / 100) % 100)},
                                          std::chrono::day{static_cast<unsigned>(day % 100)}};
    // The number is rejected when it is negative or when its parts form no valid date, such as a
    // month part of 13.
    if (day < 0 || !ymd.ok()) return std::nullopt;
    return TimePoint{std::chrono::sys_days{ymd}} + std::chrono::hours{12};
}

}  // namespace qevkit::RadarDays
