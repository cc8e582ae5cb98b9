#include "vantorel/services/voice/ivu_voice_assembly.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/qt_wait.h"
#include "support/test_env.h"
#include "vantorel/services/scheduling/qt_scheduler.h"

namespace {

using ivukit::IvuVoiceState;

struct AssemblyListener final : ivukit::IvuListening {
    bool listening = false;
    void onTranscript(std::function<void(const std::string&)>) override {}
    bool isListening() const override { return listening; }
    // Opens, whatever the port answers with.
    decltype(std::declval<ivukit::IvuListening&>().start(ivukit::IvuMicMode::off)) start(ivukit::IvuMicMode) override {
        listening = true;
        return {};
    }
    void stop() override { listening = false; }
};

TEST(IvuVoiceAssembly, ThePlayersLevelsAndTheListenerReachTheRuntime) {
    const std::string folder = testsupport::TestEnv::current().root + "/assembly/ivu";
    vantorel::IvuVoiceAssembly::Inputs inputs;
    inputs.scheduler = std::make_shared<vantorel::QtScheduler>();
    inputs.assistantFolder = folder;
    inputs.home = testsupport::TestEnv::current().home;
    inputs.install = {"/nonexistent/ivu-voiced", "/nonexistent/voices.json", "/nonexistent/model", 600};
    auto mic = std::make_shared<AssemblyListener>();
    inputs.listener = mic;
    vantorel::IvuVoiceAssembly voice = vantorel::IvuVoiceAssembly::make(inputs);
    EXPECT_FALSE(voice.runtime->voiceInstalled());

    voice.runtime->setOutputLevel(0.5f);
    EXPECT_EQ(voice.runtime->voice().kind, IvuVoiceState::Kind::speaking);
    // The player stops from another thread; its level comes back on the GUI thread.
    std::thread([&] { voice.player->stopAll(); }).join();
    EXPECT_TRUE(testsupport::waitUntil([&] { return voice.runtime->voice().kind == IvuVoiceState::Kind::idle; }));

    // The runtime asks the listener it was given.
    EXPECT_FALSE(voice.runtime->micLive());
    mic->listening = true;
    voice.runtime->refreshVoice();
    EXPECT_TRUE(voice.runtime->micLive());

    voice.runtime->setPersona("noir");
    EXPECT_TRUE(std::filesystem::exists(folder + "/settings.json"));
}

}  // namespace
