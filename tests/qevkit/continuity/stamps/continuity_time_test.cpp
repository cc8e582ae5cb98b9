#include "qevkit/continuity/stamps/continuity_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace time = qevkit::ContinuityTime;
using std::chrono::seconds;

qevkit::TimePoint atSeconds(long long secondsSince1970) { return qevkit::TimePoint{seconds{secondsSince1970}}; }

}  // namespace

TEST(ContinuityTime, ReadsTheFormsItWrites) {
    const auto moment = atSeconds(1'772'355'900) + std::chrono::milliseconds{42};
    EXPECT_EQ(time::internetSeconds(moment), "2026-03-01T09:05:00Z");
    EXPECT_EQ(time::parseInternetSeconds("2026-03-01T09:05:00Z"), atSeconds(1'772'355'900));
    EXPECT_EQ(time::parseInternet("2026-03-01T09:05:00.042Z"), moment);
    EXPECT_EQ(time::parseInternet("2026-03-01T10:05:00.042+01:00"), moment);
    EXPECT_EQ(time::batonStamp(moment), "20260301T090500.042Z");
    EXPECT_EQ(time::batonStampTime("20260301T090500.042Z.md"), moment);
}

// Agents' transcripts are outside text: a year the clock cannot hold (it
// counts nanoseconds in 64 bits, about 1678 to 2262) is no time, not one
// wrapped round into another century.
TEST(ContinuityTime, YearsTheClockCannotHoldAreRefused) {
    for (const char* text :
         {"9999-12-31T23:59:59Z", "2263-01-01T00:00:00Z", "0001-01-01T00:00:00Z", "1677-01-01T00:00:00Z"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(time::parseInternetSeconds(text), std::nullopt);
        EXPECT_EQ(time::parseInternet(text), std::nullopt);
        std::string withOffset = text;
        withOffset.replace(19, 1, ".5-10:00");
        EXPECT_EQ(time::parseInternet(withOffset), std::nullopt);
    }
    EXPECT_EQ(time::batonStampTime("99991231T235959.999Z"), std::nullopt);
    EXPECT_EQ(time::batonStampTime("00010101T000000.000Z"), std::nullopt);

    // The last whole years either side still read, and read right.
    const auto late = time::parseInternet("2261-12-31T23:59:59.5Z");
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(time::internetSeconds(*late), "2261-12-31T23:59:59Z");
    const auto early = time::parseInternetSeconds("1679-01-01T00:00:00Z");
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(time::internetSeconds(*early), "1679-01-01T00:00:00Z");
    // An offset cannot carry a time at the edge past it.
    EXPECT_EQ(time::parseInternet("2262-04-11T23:47:16-99:00"), std::nullopt);
}

TEST(ContinuityTime, EpochSecondsOutsideTheClockGiveItsStart) {
    EXPECT_EQ(time::fromEpochSeconds(1'772'355'900.5), atSeconds(1'772'355'900) + std::chrono::milliseconds{500});
    for (const double far : {1e300, -1e300, 1e19, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(time::fromEpochSeconds(far), qevkit::TimePoint{}) << far;
}
