/*
 * Formats an instant as UTC text to whole seconds, dropping any fraction by rounding down before
 * the calendar conversion.
 */
#include "qevkit/foundation/core/internet_date_time.h"

#include <ctime>

namespace qevkit::InternetDateTime {

std::string utcSeconds(TimePoint instant) {
    // floor rather than a plain cast, so an instant before the epoch still goes to the earlier
    // second instead of toward zero.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(instant));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace qevkit::InternetDateTime
