/*
 * Checks IvuLevelMeter's static mapping of a sample block onto a 0–1 scale spanning 60 dB, and its
 * smoothed meter. The meter rises fast, falls slowly and allows a publish at most about every 1/30
 * s.
 */
#include "ivukit/voice/speech/ivu_level_meter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ivukit::IvuLevelMeter;

TEST(IvuLevelMeter, BlocksMapOntoSixtyDecibels) {
    const float nan = std::nanf("");
    struct LevelCase {
        const char* name;
        std::vector<float> block;
        float level;
    };
    // An amplitude of 0.0316 is −30 dB, halfway along the 60 dB span, so it maps to 0.5. An empty
    // block and any block holding a NaN map to 0.
    for (const LevelCase& c : std::vector<LevelCase>{{"empty", {}, 0},
                                                     {"zeros", {0, 0, 0}, 0},
                                                     {"fullSquare", {1, -1, 1, -1}, 1},
                                                     {"minus30dB", {0.0316227766f, -0.0316227766f}, 0.5f},
                                                     {"oneNaN", {0, nan, 0}, 0},
                                                     {"onlyNaN", {nan, nan}, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(IvuLevelMeter::levelOf(c.block), c.level, 1e-4);
    }
    // Integer full scale (−32768) maps to exactly 1.
    EXPECT_EQ(IvuLevelMeter::instantaneousLevel({-32768, -32768}), 1.0f);
}

TEST(IvuLevelMeter, RisesFastFallsSlowlyAndPublishesThirtyTimesASecond) {
    IvuLevelMeter meter;
    const std::vector<float> loud(480, 1.0f), quiet(480, 0.0f);
    // 480 frames at 48 kHz is 10 ms. The expected rise, 1−e^(−10/30), matches a 30 ms attack time
    // constant.
    EXPECT_NEAR(meter.ingest(loud, 48000), 1 - std::exp(-1.0 / 3), 1e-4);
    // A block with a rate of 0 leaves the level where it was.
    EXPECT_NEAR(meter.ingest(loud, 0), 1 - std::exp(-1.0 / 3), 1e-4);
    for (int i = 0; i < 200; ++i) meter.ingest(loud, 48000);
    // From a saturated level, one quiet 10 ms block falls only to e^(−10/150), matching a 150 ms
    // release.
    EXPECT_NEAR(meter.ingest(quiet, 48000), std::exp(-1.0 / 15), 1e-3);
    EXPECT_TRUE(meter.publishIfDue(0.000));
    EXPECT_FALSE(meter.publishIfDue(0.020));
    // 34 ms is past 1/30 s (33.3 ms) after the publish at 0, while 20 ms was not.
    EXPECT_TRUE(meter.publishIfDue(0.034));
    meter.reset();
    EXPECT_EQ(meter.level(), 0);
    // After reset the next publish is due at once, 1 ms after the last one.
    EXPECT_TRUE(meter.publishIfDue(0.035));
}

}  // namespace
