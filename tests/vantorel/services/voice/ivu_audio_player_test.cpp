/*
 * Tests the Qt-based player that turns 16-bit sample chunks into sound and reports a playing level
 * through a callback, with std::nullopt marking the end. The conversion and empty-input rules run
 * anywhere. The playing tests need a sound output, so IvuAudioPlayer.OnAPrivateSoundServer starts
 * pulseaudio with a null sink and reruns this binary with PULSE_SERVER set to it and a flag set.
 * Only under that flag do the OnPlayerSoundServer tests run, and the outer test passes only if the
 * child reports both of them passed.
 */
#include "vantorel-audio/ivu_audio_player.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>

#include "support/test_env.h"

namespace {

// Dividing by 32768 maps the int16 range into [-1, 1): 16384 gives 0.5, -32768 gives exactly -1.0,
// and 32767 stays just below 1.
TEST(IvuAudioPlayer, SamplesBecomeFloatsOverTheirFullRange) {
    EXPECT_EQ(vantorel::IvuAudioPlayer::floatsOf({0, 16384, -32768, 32767}),
              (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
}

// An empty chunk or a rate of 0 is accepted without opening a device or reporting a level. Only on
// a machine with no default output does a real chunk fail, and it still reports no level.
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

namespace {

// The level as it plays: a private sound server with a null output, and this
// program started again against it (the sound server is chosen when Qt
// first asks for devices).
constexpr const char* kPlayerServerFlag = "VANTOREL_PLAYER_SOUND_SERVER";

// Owns a pulseaudio child serving a unix socket in the test root, with anonymous auth and a null
// sink named out. address stays empty if pulseaudio is not on PATH, does not start, or its socket
// does not appear within about 5 seconds (100 checks of 50 ms).
struct PlayerSoundServer {
    QProcess server;
    QString address;

    PlayerSoundServer() {
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty()) return;
        const QString root = QString::fromStdString(testsupport::TestEnv::current().root);
        const QString socket = root + "/player-pulse";
        // A fresh environment with HOME and XDG_RUNTIME_DIR in the test root keeps the server's
        // files out of the user's own folders.
        QProcessEnvironment env;
        env.insert("HOME", root);
        env.insert("XDG_RUNTIME_DIR", root);
        env.insert("PATH", "/usr/bin:/bin");
        server.setProcessEnvironment(env);
        // -n skips pulseaudio's default startup script, so only the two listed modules load; an
        // exit idle time of -1 keeps the server alive while nothing plays.
        server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
                                    "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                                    "module-null-sink sink_name=out"});
        if (!server.waitForStarted(10'000)) return;
        for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) QTest::qWait(50);
        if (QFileInfo::exists(socket)) address = "unix:" + socket;
    }
    // terminate and then wait up to 5 seconds, so the child does not outlive the test, including
    // when the test skipped.
    ~PlayerSoundServer() {
        server.terminate();
        server.waitForFinished(5'000);
    }
};

TEST(IvuAudioPlayer, OnAPrivateSoundServer) {
    if (qEnvironmentVariableIsSet(kPlayerServerFlag)) GTEST_SKIP() << "already on the private sound server";
    PlayerSoundServer sound;
    if (sound.address.isEmpty()) GTEST_SKIP() << "pulseaudio could not start";
    QProcess self;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kPlayerServerFlag, "1");
    env.insert("PULSE_SERVER", sound.address);
    self.setProcessEnvironment(env);
    self.setProcessChannelMode(QProcess::MergedChannels);
    // /proc/self/exe gives this binary's path, so the child runs these same tests; merged channels
    // put gtest's summary in the output checked below.
    self.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
               {"--gtest_filter=OnPlayerSoundServer.*"});
    ASSERT_TRUE(self.waitForFinished(120'000));
    const QByteArray output = self.readAll();
    EXPECT_EQ(self.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

// Plays a loud half second and a silent half second at 22,050 Hz, noting each reported level with
// the time since start.
TEST(OnPlayerSoundServer, TheLevelFollowsTheAudioAsItPlays) {
    if (!qEnvironmentVariableIsSet(kPlayerServerFlag))
        GTEST_SKIP() << "started by IvuAudioPlayer.OnAPrivateSoundServer";
    if (QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "Qt sees no output on the sound server";
    std::vector<std::optional<float>> levels;
    QElapsedTimer clock;
    std::vector<qint64> at;
    vantorel::IvuAudioPlayer player([&](std::optional<float> level) {
        levels.push_back(level);
        at.push_back(clock.elapsed());
    });
    // Half a second of a loud tone, then half a second of silence.
    std::vector<std::int16_t> pcm(22050);
    // Only the first 11025 samples (0.5 s) are set and the rest stay zero. The sign flips every 25
    // samples, a 50-sample period, so the tone is 22050 / 50 = 441 Hz.
    for (std::size_t i = 0; i < 11025; ++i) pcm[i] = (i % 50 < 25) ? 16000 : -16000;
    clock.start();
    ASSERT_TRUE(player.enqueue(pcm, 22050));
    EXPECT_EQ(player.openedRate(), 22050);
    // Nothing is measured before the sink plays it.
    EXPECT_TRUE(levels.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !levels.empty() && !levels.back().has_value(); }, 10'000));
    ASSERT_FALSE(levels.empty());
    ASSERT_FALSE(levels.back().has_value());
    // At least four levels plus the final nullopt.
    ASSERT_GE(levels.size(), 5u);
    // Reported while playing, spread over the second, at most 30 a second.
    EXPECT_GE(at[levels.size() - 2] - at.front(), 500);
    // Leaving out the final nullopt, at most 32 levels over about a second of sound.
    EXPECT_LE(levels.size() - 1, 32u);
    float loudest = 0;
    // The last entry is the end marker and is left out of the search for the loudest level.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) loudest = std::max(loudest, levels[i].value_or(0));
    EXPECT_GT(loudest, 0.8f);
    // The silent half brings the level down before the end.
    EXPECT_LT(levels[levels.size() - 2].value_or(1), 0.2f);
}

// Three chunks at 22,050, 11,025 and 22,050 Hz. openedRate is polled while they play and each
// change recorded; the sink is expected to reopen at each new rate only after the chunks before it
// have played.
TEST(OnPlayerSoundServer, AChunkAtAnotherRateWaitsForTheQueueBeforeIt) {
    if (!qEnvironmentVariableIsSet(kPlayerServerFlag))
        GTEST_SKIP() << "started by IvuAudioPlayer.OnAPrivateSoundServer";
    if (QMediaDevices::defaultAudioOutput().isNull()) GTEST_SKIP() << "Qt sees no output on the sound server";
    std::vector<std::optional<float>> levels;
    vantorel::IvuAudioPlayer player([&](std::optional<float> level) { levels.push_back(level); });
    // Half a second at 22,050 Hz, half a second at 11,025 Hz, and a quarter
    // of a second at 22,050 Hz again.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(player.enqueue(std::vector<std::int16_t>(11025, 8000), 22050));
    // 5513 samples last about half a second at 11,025 Hz and about a quarter second at 22,050 Hz.
    ASSERT_TRUE(player.enqueue(std::vector<std::int16_t>(5513, 8000), 11025));
    ASSERT_TRUE(player.enqueue(std::vector<std::int16_t>(5513, 8000), 22050));
    // The sink keeps its rate while the first chunk plays.
    EXPECT_EQ(player.openedRate(), 22050);
    std::vector<int> rates{22050};
    qint64 firstSwitch = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A change is recorded when openedRate differs from the last value seen; firstSwitch
            // keeps the time of the first change only.
            if (player.openedRate() != rates.back()) {
                rates.push_back(player.openedRate());
                if (firstSwitch < 0) firstSwitch = clock.elapsed();
            }
            return !levels.empty() && !levels.back().has_value();
        },
        15'000));
    EXPECT_EQ(rates, (std::vector<int>{22050, 11025, 22050}));
    // The first switch must come no earlier than 350 ms into the 500 ms first chunk.
    EXPECT_GE(firstSwitch, 350);
    // Nothing was cut: the whole 1.25 s played.
    EXPECT_GE(clock.elapsed(), 1000);
}

}  // namespace
