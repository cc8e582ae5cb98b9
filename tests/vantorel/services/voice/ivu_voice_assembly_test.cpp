/*
 * Builds the voice assembly from a Qt scheduler, a folder below the test root, install paths that
 * lead nowhere and the built audio module, then checks that the parts it hands back are wired to
 * one another. A level set on the runtime shows it speaking, and a stop of the player from another
 * thread brings it back to idle. A listener filled into the slot makes the microphone live once
 * the voice is refreshed. Setting a persona writes settings.json into the assistant folder.
 */
#include "vantorel/services/voice/ivu_voice_assembly.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "built_audio_module.h"
#include "support/qt_wait.h"
#include "support/test_env.h"
#include "vantorel/services/scheduling/qt_scheduler.h"

namespace {

using ivukit::IvuVoiceState;

// A listener that starts without error and always reports itself listening, so filling the slot
// with it is all micLive needs to turn true.
struct AssemblyListener final : ivukit::IvuListening {
    void onTranscript(std::function<void(const std::string&)>) override {}
    bool isListening() const override { return true; }
    std::optional<ivukit::IvuUnavailable> start(ivukit::IvuMicMode) override { return std::nullopt; }
    void stop() override {}
};

TEST(IvuVoiceAssembly, ThePlayersLevelsAndTheSlotReachTheRuntime) {
    const std::string folder = testsupport::TestEnv::current().root + "/assembly/ivu";
    vantorel::IvuVoiceAssembly::Inputs inputs;
    inputs.scheduler = std::make_shared<vantorel::QtScheduler>();
    inputs.assistantFolder = folder;
    inputs.home = testsupport::TestEnv::current().home;
    // None of these paths exist, which is why the runtime reports no voice installed.
    inputs.install = {"/nonexistent/ivu-voiced", "/nonexistent/voices.json", "/nonexistent/model", 600};
    inputs.audio = voicetest::builtAudioModule();
    vantorel::IvuVoiceAssembly voice = vantorel::IvuVoiceAssembly::make(inputs);
    EXPECT_FALSE(voice.runtime->voiceInstalled());

    voice.runtime->setOutputLevel(0.5f);
    EXPECT_EQ(voice.runtime->voice().kind, IvuVoiceState::Kind::speaking);
    // The player stops from another thread; its level comes back on the GUI thread.
    std::thread([&] { voice.player->stopAll(); }).join();
    // The state is polled rather than read at once, because the change comes back later on the GUI
    // thread.
    EXPECT_TRUE(testsupport::waitUntil([&] { return voice.runtime->voice().kind == IvuVoiceState::Kind::idle; }));

    // The microphone arrives later, through the slot the runtime holds.
    EXPECT_FALSE(voice.runtime->micLive());
    voice.slot->fill(std::make_shared<AssemblyListener>());
    // The slot is filled after the runtime was made, and the runtime is refreshed before micLive
    // is read again.
    voice.runtime->refreshVoice();
    EXPECT_TRUE(voice.runtime->micLive());

    voice.runtime->setPersona("noir");
    EXPECT_TRUE(std::filesystem::exists(folder + "/settings.json"));
}

}  // namespace
