// The speech's output looked for once and kept, and looked for again at the
// next utterance while none was found: with a probe standing in for the
// machine, and with a private sound server that starts after the player.
#include "vantorel/services/voice/ivu_probed_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "private_pulse_server.h"
#include "support/test_env.h"
#include "vantorel-audio/ivu_pulse_player.h"

namespace {

struct ProbedOutput final : ivukit::IvuPCMSink {
    bool takes = true;
    int chunks = 0;
    int stops = 0;
    bool enqueue(std::vector<std::int16_t>, double) override {
        ++chunks;
        return takes;
    }
    void stopAll() override { ++stops; }
};

const std::vector<std::int16_t> kProbedChunk{100, -100, 200, -200};

TEST(IvuProbedSink, NoOutputIsLookedForAgainAtTheNextUtteranceNotAtEveryChunk) {
    auto output = std::make_shared<ProbedOutput>();
    bool present = false;
    int probes = 0;
    vantorel::IvuProbedSink sink([&]() -> std::shared_ptr<ivukit::IvuPCMSink> {
        ++probes;
        return present ? output : nullptr;
    });
    sink.stopAll();  // nothing found yet: nothing to stop
    EXPECT_EQ(probes, 0);

    // No output when the first line is said: each of its chunks is refused,
    // the probe asked once.
    sink.prepare();
    EXPECT_FALSE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_FALSE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_EQ(probes, 1);
    // The sound server starts; the next line finds it.
    present = true;
    sink.prepare();
    EXPECT_TRUE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_TRUE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(output->chunks, 2);
    // Found, it is kept across lines; empty chunks ask nothing.
    sink.prepare();
    EXPECT_TRUE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_TRUE(sink.enqueue({}, 22050));
    EXPECT_EQ(probes, 2);
    sink.stopAll();
    EXPECT_EQ(output->stops, 1);
    // An output that refuses a chunk is forgotten and looked for at the next line.
    output->takes = false;
    EXPECT_FALSE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_EQ(probes, 2);
    output->takes = true;
    sink.prepare();
    EXPECT_TRUE(sink.enqueue(kProbedChunk, 22050));
    EXPECT_EQ(probes, 3);
}

// A sound server started after the application plays its next line.
TEST(IvuPulsePlayer, ALateServerPlays) {
    // Short: the socket's path must fit a socket address.
    const std::string root = testsupport::TestEnv::current().root;
    const std::string address = "unix:" + root + "/pulse-native";
    std::atomic<int> levels = 0;
    std::atomic<bool> ended = false;
    auto player = std::make_shared<vantorel::IvuPulsePlayer>(
        [&](std::optional<float> level) {
            if (level)
                ++levels;
            else
                ended = true;
        },
        address);
    int probes = 0;
    vantorel::IvuProbedSink sink([&]() -> std::shared_ptr<ivukit::IvuPCMSink> {
        ++probes;
        return vantorel::IvuPulsePlayer::reachable(address) ? player : nullptr;
    });
    sink.prepare();
    EXPECT_FALSE(sink.enqueue(kProbedChunk, 22050));

    voicetest::PrivatePulseServer server(root, false);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    ASSERT_EQ(server.address(), address);
    ASSERT_TRUE(voicetest::PrivatePulseServer::awaitAnswer([&] { return vantorel::IvuPulsePlayer::reachable(address); }))
        << address;
    // A fifth of a second of a tone, found at the next line.
    std::vector<std::int16_t> tone(4410);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i % 50 < 25) ? 12000 : -12000;
    sink.prepare();
    EXPECT_TRUE(sink.enqueue(tone, 22050));
    EXPECT_EQ(probes, 2);
    ASSERT_TRUE(voicetest::PrivatePulseServer::awaitAnswer([&] { return ended.load(); }));
    EXPECT_GT(levels.load(), 0);
}

}  // namespace
