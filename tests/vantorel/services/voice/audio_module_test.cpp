// The desktop's sound lives in a module the program opens when the voice or
// the microphone is first used: the built module plays and probes a sound
// server, and without it the voice says why and goes on without sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "built_audio_module.h"
#include "private_pulse_server.h"
#include "qevkit/foundation/core/scheduler.h"
#include "support/test_env.h"
#include "vantorel/services/voice/ivu_listening_live.h"
#include "vantorel/services/voice/ivu_voice_assembly.h"
#include "vantorel/services/voice/module_call_probe.h"

namespace {

// A fifth of a second of a tone at 22,050 Hz.
std::vector<std::int16_t> moduleTestTone() {
    std::vector<std::int16_t> tone(4410);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i % 50 < 25) ? 12000 : -12000;
    return tone;
}

TEST(AudioModule, TheBuiltModuleLoadsOnceThenPlaysAndProbesASoundServer) {
    const auto audio = voicetest::builtAudioModule();
    const auto& loaded = audio->get();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(audio->module(), *loaded);
    EXPECT_EQ(voicetest::builtAudioModule()->module(), *loaded) << "one module per process";

    vantorel::AudioModule& module = **loaded;
    // Qt's player, made in the module, takes an empty chunk as nothing.
    const auto qtPlayer = module.makePlayer(nullptr);
    ASSERT_NE(qtPlayer, nullptr);
    EXPECT_TRUE(qtPlayer->enqueue({}, 22050));

    voicetest::PrivatePulseServer server(testsupport::TestEnv::current().root);
    if (!server.started()) GTEST_SKIP() << "pulseaudio could not start";
    ASSERT_TRUE(voicetest::PrivatePulseServer::awaitAnswer(
        [&] { return module.soundServerReachable(server.address()); }));

    // The call check through the module sees the server's microphone.
    const ivukit::IvuCallDetector detector(vantorel::moduleCallProbe(audio, server.address()), ::getpid());
    EXPECT_EQ(detector.read(false), ivukit::IvuCallReading::notInCall);
    EXPECT_TRUE(module.captureDeviceOpens(server.address()));

    // Its player plays a tone and tells its level, then none.
    std::atomic<int> levels = 0;
    std::atomic<bool> ended = false;
    const auto player = module.makeServerPlayer(
        [&](std::optional<float> level) {
            if (level)
                ++levels;
            else
                ended = true;
        },
        server.address());
    EXPECT_TRUE(player->enqueue(moduleTestTone(), 22050));
    ASSERT_TRUE(voicetest::PrivatePulseServer::awaitAnswer([&] { return ended.load(); }));
    EXPECT_GT(levels.load(), 0);
}

TEST(AudioModule, WithoutTheModuleItsAbsenceIsNamedAndTheVoiceGoesOnSilent) {
    const std::string path = testsupport::TestEnv::current().root + "/lib/vantorel/libvantorel-audio.so";
    const auto missing = std::make_shared<vantorel::LazyAudioModule>(path);
    const auto& loaded = missing->get();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().rfind(path + " could not be loaded: ", 0), 0u) << loaded.error();
    EXPECT_EQ(missing->module(), nullptr);

    // No output: the speech is refused (and said as no audio output), and a
    // stop still ends the level.
    std::vector<std::optional<float>> levels;
    const auto onLevel = [&levels](std::optional<float> level) { levels.push_back(level); };
    auto player = std::make_shared<vantorel::IvuModulePlayer>(missing, onLevel);
    EXPECT_EQ(vantorel::desktopOutputProbe(missing, player, onLevel)(), nullptr);
    EXPECT_FALSE(player->enqueue(moduleTestTone(), 22050));
    player->stopAll();
    EXPECT_EQ(levels, std::vector<std::optional<float>>{std::nullopt});

    // No microphone, and a call check that holds speech back.
    EXPECT_EQ(vantorel::desktopMicReadiness("en", *missing), ivukit::IvuMicReadiness::needsSignedBuild);
    const ivukit::IvuCallDetector detector(vantorel::moduleCallProbe(missing), ::getpid());
    EXPECT_EQ(detector.read(false), ivukit::IvuCallReading::unmeasured);
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto input = vantorel::liveSpeechIn("en-US", std::make_shared<qevkit::ManualScheduler>(clock), *missing);
    EXPECT_NE(input->start(ivukit::IvuMicMode::pushToTalk), std::nullopt);
    EXPECT_FALSE(input->isListening());
}

}  // namespace
