#include "ivukit/voice/speech/ivu_level_tap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ivukit::IvuLevelTap;

std::vector<float> tapTone(std::size_t frames, float amplitude) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) out[i] = (i % 2 == 0) ? amplitude : -amplitude;
    return out;
}

TEST(IvuLevelTap, MeasuresWholeBlocksOnlyOnceTheyHavePlayed) {
    // At 22,050 Hz a block lasts 23 ms: every second block is due for a
    // report (at most 30 a second), timed by where it starts.
    struct Step {
        std::uint64_t playedFrames;
        bool reported;
        std::size_t waiting;
    };
    const std::vector<Step> steps{
        {0, false, 2048},     // queued, nothing played
        {511, false, 2048},   // not a whole block yet
        {512, true, 1536},    // block 1 at 0 s: the first report
        {1024, false, 1024},  // block 2 at 23 ms: too soon
        {1536, true, 512},    // block 3 at 46 ms
        {1600, false, 512},   //
        {9999, false, 0},     // block 4 at 70 ms: 23 ms after the last report
        {20000, false, 0},    // nothing more is queued
    };
    IvuLevelTap tap;
    tap.restart(22050);
    const std::vector<float> loud = tapTone(2048, 0.5f);
    tap.queued(loud);
    for (const Step& step : steps) {
        const std::optional<float> level = tap.played(step.playedFrames);
        EXPECT_EQ(level.has_value(), step.reported) << step.playedFrames;
        if (level) {
            EXPECT_GT(*level, 0.0f) << step.playedFrames;
        }
        EXPECT_EQ(tap.waiting(), step.waiting) << step.playedFrames;
    }
    EXPECT_GT(tap.level(), 0.5f);
}

TEST(IvuLevelTap, NothingQueuedMeansNothingMeasuredAndAStopRunsTheTimeOn) {
    IvuLevelTap tap;
    EXPECT_EQ(tap.played(4096), std::nullopt);  // no rate yet
    tap.restart(16000);
    EXPECT_EQ(tap.played(4096), std::nullopt);
    EXPECT_EQ(tap.level(), 0.0f);

    tap.queued(tapTone(700, 0.5f));
    ASSERT_TRUE(tap.played(512));
    tap.stop();  // the last 188 frames played out; level back to 0
    EXPECT_EQ(tap.level(), 0.0f);
    EXPECT_EQ(tap.waiting(), 0u);
    // The next block starts at frame 700: once 1212 frames have played.
    tap.queued(tapTone(512, 0.5f));
    EXPECT_EQ(tap.played(1211), std::nullopt);
    EXPECT_EQ(tap.waiting(), 512u);
    EXPECT_TRUE(tap.played(1212));

    // A new playback starts its time at 0; silence reports 0.
    tap.restart(22050);
    tap.queued(tapTone(512, 0.0f));
    EXPECT_EQ(tap.played(512), 0.0f);
}

}  // namespace
