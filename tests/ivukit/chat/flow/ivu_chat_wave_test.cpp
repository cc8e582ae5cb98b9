/*
 * These tests cover the time curves that drive the chat's caret, its breathing opacity and the
 * waiting dots. Each curve takes seconds counted from the reference instant, and at most one flag,
 * so the curves can be sampled at any time, including before that instant.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/flow/ivu_chat_wave.h"

namespace ivukit {
namespace {

// The reference instant reads as zero, and 2500 ms after it reads as 2.5 seconds.
TEST(IvuChatWaveTest, SecondsCountFromTheReferenceInstant) {
    const auto reference = std::chrono::system_clock::time_point(std::chrono::seconds(978307200));
    EXPECT_DOUBLE_EQ(IvuChatWave::seconds(reference), 0);
    EXPECT_DOUBLE_EQ(IvuChatWave::seconds(reference + std::chrono::milliseconds(2500)), 2.5);
}

// The caret is fully opaque at 0 s and 7 s and drops to 0.25 at 0.5 s. The breath starts at 0.55,
// peaks at 1 at 1.6 s and returns to 0.55 at 3.2 s.
TEST(IvuChatWaveTest, CaretAndBreathPulseBetweenTheirBounds) {
    EXPECT_NEAR(IvuChatWave::caretOpacity(0), 1, 1e-9);
    EXPECT_NEAR(IvuChatWave::caretOpacity(0.5), 0.25, 1e-9);
    EXPECT_NEAR(IvuChatWave::caretOpacity(7), 1, 1e-9);
    EXPECT_NEAR(IvuChatWave::breathOpacity(0), 0.55, 1e-9);
    EXPECT_NEAR(IvuChatWave::breathOpacity(1.6), 1, 1e-9);
    EXPECT_NEAR(IvuChatWave::breathOpacity(3.2), 0.55, 1e-9);
}

// A dot's cycle is 1.1 s: it rests at the start and peaks at 0.55 s. Each later dot starts 0.16 s
// after the previous one, so dot 2 at time 0 equals dot 0 at 0.78 s, and negative times wrap into
// the cycle. With the flag set, every dot sits at 0.5.
TEST(IvuChatWaveTest, DotsRiseAndFallInAStaggeredWave) {
    // At the start of its cycle a dot rests; at mid-cycle it is at the top.
    EXPECT_NEAR(IvuChatWave::dotLift(0, 0, false), 0, 1e-6);
    EXPECT_NEAR(IvuChatWave::dotLift(0, 0.55, false), 1, 1e-6);
    EXPECT_NEAR(IvuChatWave::dotLift(1, 0.16, false), 0, 1e-6);
    EXPECT_NEAR(IvuChatWave::dotLift(2, 0.32 + 0.55, false), 1, 1e-6);
    // Before the reference instant the phase still lies in the cycle.
    EXPECT_NEAR(IvuChatWave::dotLift(0, -1.1, false), 0, 1e-6);
    EXPECT_NEAR(IvuChatWave::dotLift(2, 0, false), IvuChatWave::dotLift(0, 1.1 - 0.32, false), 1e-9);
    for (double t = 0; t < 2.2; t += 0.05) {
        const double lift = IvuChatWave::dotLift(1, t, false);
        EXPECT_GE(lift, -1e-9);
        EXPECT_LE(lift, 1 + 1e-9);
    }
    for (int dot = 0; dot < 3; ++dot) EXPECT_EQ(IvuChatWave::dotLift(dot, 0.3, true), 0.5);
}

}  // namespace
}  // namespace ivukit
