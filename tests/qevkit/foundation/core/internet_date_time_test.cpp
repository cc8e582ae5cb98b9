#include "qevkit/foundation/core/internet_date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using qevkit::TimePoint;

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
    for (const Case& c : cases) EXPECT_EQ(qevkit::InternetDateTime::utcSeconds(c.instant), c.text) << c.text;
}

}  // namespace
