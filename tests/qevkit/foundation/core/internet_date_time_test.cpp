/*
 * Checks the writer InternetDateTime::utcSeconds and the reader
 * IsoTimestamp::parseInternetDateTime against the same instants. In every case here the writer
 * gives UTC whole seconds ending in Z. The reader is set up by an InternetForm whose flags allow
 * or refuse a fraction, a numeric offset, and an offset written without its colon. parseUtcSeconds
 * must agree with the exact form on every text.
 */
#include "qevkit/foundation/core/internet_date_time.h"
#include "qevkit/foundation/core/iso_timestamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using qevkit::TimePoint;

// A fraction rounds toward the earlier second, not toward zero. For example, 999 ms after :02
// stays :02, and 500 ms before the epoch gives 23:59:59 of the day before.
TEST(InternetDateTimeTest, UtcWholeSecondsRoundedDown) {
    struct Case {
        TimePoint instant;
        std::string text;
    };
    const std::vector<Case> cases = {
        {TimePoint{}, "1970-01-01T00:00:00Z"},
        {sys_days{2026y / March / 14} + 9h + 15min + 2s + 999ms, "2026-03-14T09:15:02Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s, "2024-02-29T23:59:59Z"},
        // Before 1970 the instant still falls in the second below it.
        {TimePoint{} - 500ms, "1969-12-31T23:59:59Z"},
        {sys_days{2262y / January / 1}, "2262-01-01T00:00:00Z"},
    };
    // The 2262 case lies close to the end of what a nanosecond TimePoint can hold.
    for (const Case& c : cases) EXPECT_EQ(qevkit::InternetDateTime::utcSeconds(c.instant), c.text) << c.text;
}

// One reader, three forms: the general one, the exact form this system
// writes, and the one that also takes an offset without its colon.
TEST(InternetDateTimeTest, OneReaderWithTheFormsItIsAskedFor) {
    using qevkit::IsoTimestamp::InternetForm;
    const TimePoint at = sys_days{2026y / March / 1} + 9h + 5min;
    const InternetForm general{};
    const InternetForm exact{.fraction = false, .offset = false};
    const InternetForm colonless{.offsetWithoutColon = true};
    // Each row gives the expected result under the general, exact and colonless forms; none means
    // the text is refused.
    struct Case {
        const char* text;
        std::optional<TimePoint> general, exact, colonless;
    };
    const std::optional<TimePoint> none;
    // An offset is subtracted to reach UTC, so 10:05+01:00 and 08:35-00:30 both name 09:05 UTC.
    // The refused rows cover a lower-case T or Z, a missing zone, an empty fraction, second 60, an
    // offset hour of 24, an offset without minutes, 29 February in a common year, a space in place
    // of T, and a year past 2262.
    const std::vector<Case> cases = {
        {"2026-03-01T09:05:00Z", at, at, at},
        {"2026-03-01T09:05:00.042Z", at + 42ms, none, at + 42ms},
        {"2026-03-01T10:05:00+01:00", at, none, at},
        {"2026-03-01T10:05:00+0100", none, none, at},
        {"2026-03-01T08:35:00.5-00:30", at + 500ms, none, at + 500ms},
        // RFC 3339 lets a reader take lower-case letters; none of ours is written so.
        {"2026-03-01t09:05:00Z", none, none, none},
        {"2026-03-01T09:05:00z", none, none, none},
        {"2026-03-01T09:05:00", none, none, none},
        {"2026-03-01T09:05:00.Z", none, none, none},
        {"2026-03-01T09:05:60Z", none, none, none},
        {"2026-03-01T09:05:00+24:00", none, none, none},
        {"2026-03-01T09:05:00+01", none, none, none},
        {"2026-02-29T09:05:00Z", none, none, none},
        {"2026-03-01 09:05:00Z", none, none, none},
        {"2263-01-01T00:00:00Z", none, none, none},
    };
    // SCOPED_TRACE puts the text into any failure from the four checks below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qevkit::IsoTimestamp::parseInternetDateTime(c.text, general), c.general);
        EXPECT_EQ(qevkit::IsoTimestamp::parseInternetDateTime(c.text, exact), c.exact);
        EXPECT_EQ(qevkit::IsoTimestamp::parseUtcSeconds(c.text), c.exact);
        EXPECT_EQ(qevkit::IsoTimestamp::parseInternetDateTime(c.text, colonless), c.colonless);
    }
}

}  // namespace
