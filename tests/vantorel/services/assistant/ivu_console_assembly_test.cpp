// The assistant as start-up assembles it, in the test's home, on a manual
// clock and scheduler with work run at once: questions the router leaves
// reach the local model server (one of the test's own on loopback), a live
// conversation runs from what the microphone last heard, and the kept
// conversation follows the settings file as another window leaves it.
#include "vantorel/services/assistant/ivu_console_assembly.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <span>

#include <nlohmann/json.hpp>

#include "ivukit/brain/history/ivu_history_store.h"
#include "ivukit/brain/session/ivu_ask_session.h"
#include "ivukit/voice/listen/ivu_speech_in.h"
#include "ivukit/voice/posture/ivu_mic_posture.h"
#include "ivukit/voice/runtime/ivu_listener_slot.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "ivukit/voice/settings/ivu_settings_store.h"
#include "ivukit/wording/speech/ivu_speech_profile.h"
#include "ivuoutbound/http/ivu_local_model_transport.h"
#include "support/loopback_server.h"
#include "support/test_env.h"
#include "vantorel/services/assistant/ivu_live_context.h"

namespace vantorel {
namespace {

// Wraps content as one `data:` line of a streamed chat-completion chunk, ended by the blank line
// that closes a server-sent event.
std::string assemblyDelta(std::string_view content) {
    return "data: " + nlohmann::json{{"choices", {{{"delta", {{"content", content}}}}}}}.dump() + "\n\n";
}

// A local model server that has the assistant's model and answers one line.
struct AssemblyModelServer {
    // The loopback server the transport is pointed at; its port is what the tests hand to
    // AssemblyRig.
    testsupport::LoopbackServer<httplib::Server> standIn;
    // Atomic because the handler increments it on the server's thread while the test reads it on
    // its own.
    std::atomic<int> chats = 0;

    AssemblyModelServer() {
        // The tags listing names gemma4:latest, so the model lookup finds a model to use;
        // /api/show answers with an empty object.
        standIn.server.Get("/api/tags", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"models":[{"name":"gemma4:latest","model":"gemma4:latest"}]})", "application/json");
        });
        standIn.server.Post("/api/show", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        // Every chat request gets the same stream: a single delta, then the `[DONE]` marker that
        // ends it.
        standIn.server.Post("/v1/chat/completions", [this](const httplib::Request&, httplib::Response& res) {
            ++chats;
            res.set_content(assemblyDelta("Ask me about a project you watch.") + "data: [DONE]\n\n",
                            "text/event-stream");
        });
        standIn.start();
    }
};

// A port on which nothing listens: a server's, stopped.
int assemblyClosedPort() {
    // Starts a server only to obtain a port, then stops it, so connecting to that port is refused.
    testsupport::LoopbackServer<httplib::Server> gone;
    gone.start();
    const int port = gone.port();
    gone.stop();
    return port;
}

struct AssemblyRig {
    // The clock starts at the current wall time, truncated to whole seconds.
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::shared_ptr<qevkit::ManualScheduler> scheduler = std::make_shared<qevkit::ManualScheduler>(clock);
    const testsupport::TestEnv& env = testsupport::TestEnv::current();
    IvuConsoleAssembly assembly;

    // `port`: where the local model server's address reaches.
    explicit AssemblyRig(int port) {
        // The install prefix is under no-install, where the word-list test writes its lists. The
        // worker runs each task at once on the calling thread. The transport reaches the given
        // port.
        IvuConsoleAssembly::Inputs inputs{env.home,
                                          env.paths.supportFolder,
                                          env.root + "/no-install",
                                          scheduler,
                                          [](std::function<void()> task) { task(); },
                                          std::make_shared<IvuLiveContext>(
                                              env.home, "dana", IvuLiveContext::crewIn(env.paths.supportFolder)),
                                          nullptr,
                                          clock,
                                          std::make_shared<ivuoutbound::IvuLocalModelTransport>(
                                              ivuoutbound::IvuLocalModelTransport::reachingStandIn(port))};
        // Replaces the default-constructed member with the fully built assembly.
        assembly = IvuConsoleAssembly::make(std::move(inputs));
    }

    // These accessors dereference the console's parts and assume make() filled them.
    ivukit::IvuAskSession& ask() const { return *assembly.console->parts().ask; }
    ivukit::IvuVoiceRuntime& voice() const { return *assembly.console->parts().voice; }
    std::string assistantHome() const { return ivuAssistantHome(env.paths.supportFolder); }

    // The question's answer, once the work posted back has run.
    const ivukit::IvuTurn& answer(const std::string& question) {
        ask().ask(question, false);
        // At most 20 passes, so a session that never finishes fails the expectation instead of
        // hanging the test.
        for (int i = 0; i < 20 && ask().isThinking(); ++i) scheduler->runDue();
        EXPECT_FALSE(ask().isThinking()) << question;
        return ask().turns().back();
    }
};

TEST(IvuConsoleAssembly, AQuestionTheRouterLeavesIsAnsweredByTheLocalModel) {
    AssemblyModelServer server;
    AssemblyRig rig(server.standIn.port());
    const ivukit::IvuTurn& turn = rig.answer("Could the parser be faster on big inputs?");
    EXPECT_EQ(turn.role, ivukit::IvuTurn::Role::ivu);
    EXPECT_TRUE(turn.finished);
    EXPECT_EQ(turn.unavailable, std::nullopt) << turn.text();
    EXPECT_FALSE(turn.lines.empty());
    // Exactly one chat request shows that the question went to the model once.
    EXPECT_EQ(server.chats, 1);
}

TEST(IvuConsoleAssembly, WithoutALocalServerTheAnswerSaysNoneRunsAndWhereToChooseAnother) {
    // With the closed port, the transport's connection is refused.
    AssemblyRig rig(assemblyClosedPort());
    const ivukit::IvuTurn& turn = rig.answer("Could the parser be faster on big inputs?");
    // The answer is only the no-server line, flagged modelUnreachable. Its text must name where to
    // choose another server and must not say the model "isn't installed", which is a different
    // failure.
    EXPECT_EQ(turn.lines, std::vector<std::string>{ivukit::IvuAskSession::noServerLine()});
    EXPECT_EQ(turn.unavailable, ivukit::IvuUnavailable::of(ivukit::IvuUnavailable::Kind::modelUnreachable));
    EXPECT_NE(turn.text().find("ZephraAI"), std::string::npos) << turn.text();
    EXPECT_EQ(turn.text().find("isn't installed"), std::string::npos) << turn.text();
}

// The microphone and recogniser stand in; texts come when the test says.
struct AssemblyMic final : ivukit::IvuMicEngine {
    // One flag stands for both running and the tap being installed, and start() always succeeds.
    bool running = false;
    bool isRunning() const override { return running; }
    bool tapInstalled() const override { return running; }
    bool start(Frames) override { return running = true; }
    void stop() override { running = false; }
};

struct AssemblyRequest final : ivukit::IvuRecognitionRequest {
    void append(std::span<const std::int16_t>) override {}
    void endAudio() override {}
};

struct AssemblyTask final : ivukit::IvuRecognitionTask {
    void cancel() override {}
};

struct AssemblyRecognizer final : ivukit::IvuRecognizing {
    // Keeps every transcript callback that begin() receives, so the test can deliver recognised
    // text through the latest one.
    std::vector<OnText> texts;
    bool supportsOnDevice() const override { return true; }
    std::shared_ptr<ivukit::IvuRecognitionRequest> makeRequest() override {
        return std::make_shared<AssemblyRequest>();
    }
    std::unique_ptr<ivukit::IvuRecognitionTask> begin(std::shared_ptr<ivukit::IvuRecognitionRequest>,
                                                      OnText onText) override {
        texts.push_back(std::move(onText));
        return std::make_unique<AssemblyTask>();
    }
};

TEST(IvuConsoleAssembly, ALiveConversationFallsSilentOnlyAfterTheLimitSinceSpeechWasLastHeard) {
    AssemblyRig rig(assemblyClosedPort());
    const auto& parts = rig.assembly.console->parts();
    auto recognizer = std::make_shared<AssemblyRecognizer>();
    parts.slot->fill(ivukit::IvuSpeechIn::make(
        {"en-US", std::make_shared<AssemblyMic>(), recognizer, {}, rig.scheduler, rig.clock}));
    ivukit::IvuMicPosture& posture = *parts.posture;
    // The silence limit comes from the current settings, in minutes.
    const auto limit = std::chrono::minutes(rig.voice().settings().silentSessionMinutes);
    posture.setReady(true);
    posture.startConversation();
    // Runs the posted start, so begin() has been called and a callback captured.
    rig.scheduler->runDue();
    ASSERT_TRUE(posture.owner().has_value());
    ASSERT_FALSE(recognizer->texts.empty());

    // Speech shortly before the limit keeps the conversation past it.
    rig.scheduler->advance(limit - std::chrono::minutes(5));
    recognizer->texts.back()("is the parser", false);
    rig.scheduler->runDue();
    rig.scheduler->advance(std::chrono::minutes(10));
    EXPECT_TRUE(posture.owner().has_value());
    EXPECT_FALSE(posture.ended().has_value());

    // The limit after the last speech ends it as silence.
    rig.scheduler->advance(limit);
    EXPECT_FALSE(posture.owner().has_value());
    ASSERT_TRUE(posture.ended().has_value());
    EXPECT_EQ(posture.ended()->kind, ivukit::IvuMicPosture::Ended::Kind::silence);
}

std::size_t assemblyKeptTurns(const std::string& folder) {
    // Loads the history with a no-op callback; any load that is not restored counts as zero turns.
    const ivukit::IvuHistoryStore::Load load = ivukit::IvuHistoryStore(folder, [] {}).load();
    return load.kind == ivukit::IvuHistoryStore::Load::Kind::restored ? load.turns.size() : 0;
}

TEST(IvuConsoleAssembly, KeepingSwitchedOffInAnotherWindowIsHonouredAtTheNextAnswer) {
    AssemblyRig rig(assemblyClosedPort());
    // Keeping is on, so the first answer stores the question and the reply: two kept turns.
    rig.voice().update([](ivukit::IvuSettings& s) { s.keepHistory = true; });
    rig.answer("status");
    ASSERT_EQ(assemblyKeptTurns(rig.assistantHome()), 2u);

    // Another window of the assistant's settings turns keeping off.
    ivukit::IvuSettings elsewhere = rig.voice().settings();
    elsewhere.keepHistory = false;
    ASSERT_EQ(ivukit::IvuSettingsStore(rig.assistantHome()).save(elsewhere), std::nullopt);
    rig.answer("status");
    // Still 2: the next answer re-reads the file, sees keeping off and stores nothing, and the
    // runtime's settings now show it off.
    EXPECT_EQ(assemblyKeptTurns(rig.assistantHome()), 2u);
    EXPECT_FALSE(rig.voice().settings().keepHistory);
}

// The user's turns are learned with the word lists the program ships under
// its prefix: a slang term and an explicit one of the language's list count.
TEST(IvuConsoleAssembly, TheUsersTurnsAreLearnedWithTheShippedWordLists) {
    const testsupport::TestEnv& env = testsupport::TestEnv::current();
    // The lists sit under the no-install prefix the rig passes as its install location, and are
    // written before the rig is built.
    const std::string lists = env.root + "/no-install/share/vantorel/IvuSlang";
    std::filesystem::create_directories(lists);
    // One entry is a casual slang term and the other an explicit one.
    std::ofstream(lists + "/en-everyday.json")
        << R"({"entries":[{"term":"skibbly","register":"casual"},{"term":"zorch","explicit":true}]})";
    AssemblyRig rig(assemblyClosedPort());
    const ivukit::IvuSpeechPatternStore store(rig.assistantHome() + "/speech-pattern.json");

    // The first sample has one slang term and no explicit one, which gives slang 1 and swears 0.
    rig.answer("is the parser skibbly slow on big inputs");
    auto profile = store.load();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->samples, 1);
    EXPECT_DOUBLE_EQ(profile->slang, 1);
    EXPECT_DOUBLE_EQ(profile->swears, 0);

    // The second sample has only the explicit term, so over 2 samples slang is (1+0)/2 = 0.5 and
    // swears is (0+1)/2 = 0.5.
    rig.answer("the zorch build failed again on main");
    profile = store.load();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->samples, 2);
    EXPECT_DOUBLE_EQ(profile->slang, 0.5);
    EXPECT_DOUBLE_EQ(profile->swears, 0.5);
}

}  // namespace
}  // namespace vantorel
