#include "vantorel/services/voice/ivu_audio_player.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>

namespace {

TEST(IvuAudioPlayer, SamplesBecomeFloatsOverTheirFullRange) {
    EXPECT_EQ(vantorel::IvuAudioPlayer::floatsOf({0, 16384, -32768, 32767}),
              (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
}

TEST(IvuAudioPlayer, EmptyChunksChangeNothingAndNoDeviceIsSaidPlainly) {
    std::vector<std::optional<float>> levels;
    vantorel::IvuAudioPlayer player([&](std::optional<float> level) { levels.push_back(level); });
    EXPECT_TRUE(player.enqueue({}, 22050));
    EXPECT_TRUE(player.enqueue({1, 2}, 0));
    EXPECT_EQ(player.openedRate(), 0);
    EXPECT_TRUE(levels.empty());
    if (!QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "this machine has a sound output";
    EXPECT_FALSE(player.enqueue({1000, -1000}, 22050));
    EXPECT_TRUE(levels.empty());
}

}  // namespace
