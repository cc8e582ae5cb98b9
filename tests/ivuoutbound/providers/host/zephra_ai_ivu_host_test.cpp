/*
 * Tests how the ivu host turns a stored provider pick, the key vault and a clock into an engine
 * choice: a local model, an outward engine, or a refusal line. Engines::choice reads the pick,
 * then the vault over an in-memory keyring, and its injected clock decides whether a browser
 * sign-in still counts. Every case gets a transport that only counts calls, so any send shows up
 * as a nonzero count. A later test drives a real IvuAskSession whose engine callback re-reads the
 * shared settings file on a queued worker for each question, so the pick saved when a question is
 * processed decides who answers. The last test runs the live host over the session keyring on a
 * private bus.
 */
#include "ivuoutbound/providers/host/zephra_ai_ivu_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ivuoutbound/providers/signin/zephra_ai_oauth.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/review/seats/honest_state.h"
#include "support/appupdate/loopback_https.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

using ivukit::IvuEngineChoice;
using qevkit::ZephraAIPick;
using qevkit::ZephraAIPickState;
using qevkit::ZephraAIProvider;
namespace Engines = ivuoutbound::ZephraAIIvuEngines;

const qevkit::ZephraAIDate kHostNow{std::chrono::seconds(1'900'000'000)};

// Pairs an in-memory keyring with a vault over it; the keyring stays reachable through the shared
// pointer, so a test can make it unavailable after the vault is built.
struct HostVault {
    std::shared_ptr<qevkit::InMemoryKeychain> keyring = std::make_shared<qevkit::InMemoryKeychain>();
    ivuoutbound::ZephraAIKeyVault vault{
        std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(keyring))};
};

// Fails the test if the host, which never sends, reaches for the network.
Engines::Transport hostSilentTransport(std::atomic<int>& calls) {
    return [&calls](const qevkit::HttpRequest&, ivuoutbound::ZephraAIEndpoint::Shape,
                    const ivuoutbound::ZephraAIEventStream::Pieces&,
                    std::stop_token) -> std::expected<void, ivuoutbound::ZephraAIEngineError> {
        // It returns success, so the count is the only sign of a send; the tests check that it
        // stays at zero.
        ++calls;
        return {};
    };
}

// A choice that is not a refusal yields a placeholder instead of throwing, so a wrong kind shows
// up as a readable string mismatch.
std::string refusedText(const IvuEngineChoice& choice) {
    const auto* refused = std::get_if<IvuEngineChoice::Refused>(&choice.choice);
    return refused ? refused->line : "<not refused>";
}

TEST(ZephraAIIvuHost, ChoosesByPickKeyAndSignIn) {
    // Builds a chosen openrouter pick; passing std::nullopt gives a pick with no model.
    const auto provider = [](std::optional<std::string> model = "openai/gpt-x") {
        return ZephraAIPickState::chosen(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter, std::move(model)));
    };
    // Stores a sign-in token with an OAuth record whose expiry is the given seconds and that is
    // not renewable; a second call replaces the first.
    const auto signedIn = [](HostVault& v, std::optional<double> expires) {
        ASSERT_TRUE(v.vault.saveSignIn("sk-or-token", ivuoutbound::ZephraAIOAuthRecord{expires, false}.encoded(),
                                       "refresh", ZephraAIProvider::openrouter));
    };
    const double past = 1'800'000'000, future = 2'000'000'000;
    std::atomic<int> sent = 0;

    // Nothing chosen, or Ollama: the assistant's own local brain.
    {
        HostVault v;
        const auto local = Engines::choice(ZephraAIPickState::notChosen(), v.vault, {}, hostSilentTransport(sent));
        // With nothing chosen, the local engine falls back to the gemma4:latest model.
        EXPECT_EQ(std::get<IvuEngineChoice::Local>(local.choice).model, "gemma4:latest");
        const auto ollama =
            Engines::choice(ZephraAIPickState::chosen(ZephraAIPick::makeLocal(
                                qevkit::ZephraAILocalApp::ollama, 11434, qevkit::ZephraAILoopback::ipv4, "llama3:8b")),
                            v.vault, {}, hostSilentTransport(sent));
        // An ollama pick stays a local choice but keeps the model named in the pick.
        EXPECT_EQ(std::get<IvuEngineChoice::Local>(ollama.choice).model, "llama3:8b");
    }
    // LM Studio on 1234: a local-server engine on that port.
    {
        HostVault v;
        const auto chosen =
            Engines::choice(ZephraAIPickState::chosen(ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::lmstudio, 1234,
                                                                              qevkit::ZephraAILoopback::ipv4)),
                            v.vault, {}, hostSilentTransport(sent));
        // An lmstudio pick goes outward to a local server engine; with no model in the pick it
        // takes the same gemma4:latest default.
        const auto* server =
            dynamic_cast<Engines::LocalServerEngine*>(std::get<IvuEngineChoice::Outward>(chosen.choice).engine.get());
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->port(), 1234);
        EXPECT_EQ(server->model(), "gemma4:latest");
    }
    // A saved key without a sign-in record: a provider engine that checks the sign-in before sending.
    {
        HostVault v;
        ASSERT_TRUE(v.vault.savePastedKey("sk-or-pasted", ZephraAIProvider::openrouter));
        const auto chosen =
            Engines::choice(provider(), v.vault, {}, hostSilentTransport(sent), [] { return kHostNow; });
        const auto* engine =
            dynamic_cast<Engines::ProviderEngine*>(std::get<IvuEngineChoice::Outward>(chosen.choice).engine.get());
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->model(), "openai/gpt-x");
        EXPECT_TRUE(engine->checksSignIn());
    }
    // A browser sign-in still running is connected; one that ran out is refused.
    {
        HostVault v;
        // Expiry 2.0e9 is after the clock's 1.9e9, so the choice is outward; rewriting it to 1.8e9
        // turns the same pick into a refusal.
        signedIn(v, future);
        EXPECT_TRUE(std::holds_alternative<IvuEngineChoice::Outward>(
            Engines::choice(provider(), v.vault, {}, hostSilentTransport(sent), [] { return kHostNow; }).choice));
        signedIn(v, past);
        EXPECT_EQ(
            refusedText(Engines::choice(provider(), v.vault, {}, hostSilentTransport(sent), [] { return kHostNow; })),
            "I won’t send this — the browser sign-in for your ZephraAI provider has run out. Sign in again, or "
            "disconnect it, in Settings.");
    }
    // No key, a keyring that cannot be reached, no model.
    {
        HostVault v;
        // No key has been saved in this fresh vault.
        EXPECT_EQ(refusedText(Engines::choice(provider(), v.vault, {}, hostSilentTransport(sent))),
                  "Your ZephraAI provider key isn’t saved — nothing was sent.");
        // The pick has no model and the vault still has no key, yet the model refusal is the one
        // given, so the model is checked before the key.
        EXPECT_EQ(refusedText(Engines::choice(provider(std::nullopt), v.vault, {}, hostSilentTransport(sent))),
                  "No model is chosen for your ZephraAI provider — nothing was sent.");
        // Only now is the keyring made unreachable, so the key lookup fails instead of finding
        // nothing.
        v.keyring->setUnavailable(true);
        EXPECT_EQ(refusedText(Engines::choice(provider(), v.vault, {}, hostSilentTransport(sent))),
                  "Your ZephraAI provider key can’t be read from the keyring — nothing was sent.");
    }
    // All the choices above, including the outward ones, share the one counter, and none of them
    // may have sent.
    EXPECT_EQ(sent, 0);
}

TEST(ZephraAIIvuHost, AnEngineChosenBeforeTheSignInRanOutStillSendsNothing) {
    HostVault v;
    ASSERT_TRUE(v.vault.saveSignIn("sk-or-token", ivuoutbound::ZephraAIOAuthRecord{1'950'000'000.0, false}.encoded(),
                                   "refresh", ZephraAIProvider::openrouter));
    // The engine's clock reads this variable by reference, so moving it later changes what an
    // already chosen engine sees.
    qevkit::ZephraAIDate now = kHostNow;
    std::atomic<int> sent = 0;
    // At 1.9e9 the sign-in, which expires at 1.95e9, is still valid, so this is an outward engine.
    const auto chosen =
        Engines::choice(ZephraAIPickState::chosen(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter, "m")),
                        v.vault, {}, hostSilentTransport(sent), [&] { return now; });
    auto engine = std::get<IvuEngineChoice::Outward>(chosen.choice).engine;
    // Time moves past the expiry after the choice was made.
    now = qevkit::ZephraAIDate{std::chrono::seconds(1'960'000'000)};
    // The engine checks the sign-in again when asked to send, and fails with sign-in-expired
    // before it touches the transport.
    const auto answered = engine->deltas("q", {}, ivukit::IvuPersona::withId("ivu"), qevkit::IvuResponseLength::medium,
                                         qevkit::AppLocale::en, [](std::string_view) {}, {});
    EXPECT_EQ(answered.error(), "sign-in-expired");
    EXPECT_EQ(sent, 0);
}

class HostHarborSheet final : public ivukit::IvuContextProviding {
public:
    // Ignores the question text and reports one watched project, harbor, with review set up,
    // complete-clean and no findings.
    ivukit::IvuFactSheet factSheet(const std::string&) override {
        ivukit::IvuFactSheet sheet;
        sheet.projects.push_back(
            ivukit::IvuFactSheet::Project::make({.name = "harbor",
                                                 .watched = true,
                                                 .hasReviewSetUp = true,
                                                 .stateWord = qevkit::word(ivukit::HonestKind::completeClean),
                                                 .findingCount = 0,
                                                 .kind = ivukit::HonestKind::completeClean}));
        return sheet;
    }
};

// The real ask session, its engine chosen on its worker for every question
// from the settings file as it is then: a stand-in OpenRouter over TLS
// answers the first question, a server on this computer the second, after
// the pick changed in between.
TEST(ZephraAIIvuHost, TheAskSessionAnswersEachQuestionWithTheEngineOfItsMoment) {
    const auto& env = testsupport::TestEnv::current();
    // A throwaway CA issues a certificate for openrouter.ai so the live TLS transport can verify
    // the loopback server under that name.
    const auto ca = testsupport::ThrowawayCa::makeIn(env.root, "hostcloud", "DNS:openrouter.ai");
    // Handlers run on the servers' own threads, so the record of who answered is guarded.
    std::mutex seenLock;
    std::vector<std::string> seen;
    // Registers a POST handler that logs the server's name and the authorization header it
    // received, then streams two content deltas and a DONE event; the session joins them into one
    // line.
    const auto answerFrom = [&](httplib::Server& server, const std::string& path, const std::string& who) {
        server.Post(path, [&, who](const httplib::Request& request, httplib::Response& response) {
            std::scoped_lock hold(seenLock);
            seen.push_back(who + " " + request.get_header_value("authorization"));
            response.set_content(
                "data: {\"choices\":[{\"delta\":{\"content\":\"Harbor is \"}}]}\n\n"
                "data: {\"choices\":[{\"delta\":{\"content\":\"complete and clean.\"}}]}\n\n"
                "data: [DONE]\n\n",
                "text/event-stream");
        });
    };
    testsupport::LoopbackHttps openrouter(ca);
    answerFrom(openrouter.server, "/api/v1/chat/completions", "openrouter");
    openrouter.start();
    // A plain loopback HTTP server for the lmstudio pick, on its own port.
    testsupport::LoopbackServer<httplib::Server> lmstudio;
    answerFrom(lmstudio.server, "/v1/chat/completions", "lmstudio");
    lmstudio.start();

    HostVault v;
    ASSERT_TRUE(v.vault.savePastedKey("sk-or-v1-pasted", ZephraAIProvider::openrouter));
    const auto shared = qevkit::SharedSettings::inSupportFolder(env.root + "/hostsupport");
    ASSERT_TRUE(
        shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::openrouter, "openai/gpt-x"), "test"));
    // The connect-to rule sends openrouter.ai:443 to the loopback HTTPS port, and the CA file is
    // the one that issued its certificate.
    const auto transport =
        Engines::liveTransport("openrouter.ai:443:127.0.0.1:" + std::to_string(openrouter.port()), ca.caFile);
    int chosen = 0;

    auto clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler gui{clock};
    std::vector<std::function<void()>> workQueue;
    ivukit::IvuAskSession::Collaborators c;
    c.model = "gemma4:latest";
    c.allowlist = ivukit::IvuModelGate::defaultAllowlist();
    c.context = std::make_shared<HostHarborSheet>();
    c.length = std::make_shared<ivukit::IvuConstantLength>(qevkit::IvuResponseLength::medium);
    // Reads the settings file on every call, so each question uses the pick saved at that moment;
    // the counter shows when and how often a choice is made.
    c.engine = [&] {
        ++chosen;
        return Engines::choice(shared.zephraai().ivu, v.vault, {}, transport);
    };
    c.chooseOnWorker = true;
    c.gui = &gui;
    // Work handed to the worker is only queued; nothing runs until runWorkers drains it.
    c.worker = [&](std::function<void()> task) { workQueue.push_back(std::move(task)); };
    c.language = [] { return qevkit::AppLocale::en; };
    ivukit::IvuAskSession session(std::move(c));
    // Drains queued worker tasks and due GUI tasks in rounds until both are empty; the queue is
    // moved out first, so tasks queued while running are picked up on the next round.
    const auto runWorkers = [&] {
        while (!workQueue.empty() || gui.runDue() > 0) {
            auto tasks = std::move(workQueue);
            workQueue.clear();
            for (auto& t : tasks) t();
        }
    };

    session.ask("how is harbor doing", false);
    EXPECT_EQ(chosen, 0);  // not on the GUI thread
    EXPECT_TRUE(session.isThinking());
    runWorkers();
    // One drain chose the engine once, on the worker, and streamed the openrouter answer into the
    // turn.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(session.turns().back().lines, std::vector<std::string>{"Harbor is complete and clean."});

    // The saved pick switches to lmstudio between questions; the next question must pick this up
    // rather than reuse the first engine.
    ASSERT_TRUE(shared.setZephraAIIvu(ZephraAIPick::makeLocal(qevkit::ZephraAILocalApp::lmstudio, lmstudio.port(),
                                                              qevkit::ZephraAILoopback::ipv4, "qwen"),
                                      "test"));
    session.ask("and harbor now", false);
    runWorkers();
    EXPECT_EQ(session.turns().back().lines, std::vector<std::string>{"Harbor is complete and clean."});
    // openrouter received the pasted key as a bearer token, while the local server received no
    // authorization header, hence the empty text after its name.
    EXPECT_EQ(seen, (std::vector<std::string>{"openrouter Bearer sk-or-v1-pasted", "lmstudio "}));

    // A refusal, chosen on the worker too, is the turn's one line.
    ASSERT_TRUE(shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::groq, "llama"), "test"));
    // The groq pick has no saved key, so the worker's choice is a refusal.
    session.ask("and once more", false);
    runWorkers();
    EXPECT_EQ(session.turns().back().lines,
              std::vector<std::string>{"Your ZephraAI provider key isn’t saved — nothing was sent."});
    // The refusal reached no server.
    EXPECT_EQ(seen.size(), 2u);
    // A refusal ends the thinking state just as an answer does.
    EXPECT_FALSE(session.isThinking());
}

// The live host over the desktop's keyring on a bus of the test's own; with
// no Secret Service on the bus, a provider pick is refused as unreadable.
TEST(ZephraAIIvuHost, TheLiveHostReadsTheSessionKeyring) {
    const auto& env = testsupport::TestEnv::current();
    const auto shared = qevkit::SharedSettings::inSupportFolder(env.root + "/livehost");
    ASSERT_TRUE(shared.setZephraAIIvu(ZephraAIPick::makeProvider(ZephraAIProvider::mistral, "mistral-small"), "test"));
    {
        // A bus with no keyring service makes the live host refuse the mistral pick as unreadable;
        // the block closes this bus before the next one starts.
        testsupport::PrivateSessionBus bus(env.root, false);
        ASSERT_TRUE(bus.ready());
        EXPECT_EQ(refusedText(ivuoutbound::ZephraAIIvuHost::engine(shared)),
                  "Your ZephraAI provider key can’t be read from the keyring — nothing was sent.");
    }
    // A second private bus, this time with a keyring started on it.
    testsupport::PrivateSessionBus bus(env.root, true);
    ASSERT_TRUE(bus.ready());
    if (!bus.keyringStarted()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // source returns a callable that makes a fresh choice on each call, so a key saved after it
    // was built is seen by the next call.
    const auto source = ivuoutbound::ZephraAIIvuHost::source(shared);
    EXPECT_EQ(refusedText(source()), "Your ZephraAI provider key isn’t saved — nothing was sent.");
    // A separate vault over the same session keyring saves the key that the host then reads.
    ivuoutbound::ZephraAIKeyVault vault(std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(
        qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>())));
    ASSERT_TRUE(vault.savePastedKey("mk-live", ZephraAIProvider::mistral));
    const auto chosen = source();
    ASSERT_TRUE(std::holds_alternative<IvuEngineChoice::Outward>(chosen.choice));
    EXPECT_NE(dynamic_cast<Engines::ProviderEngine*>(std::get<IvuEngineChoice::Outward>(chosen.choice).engine.get()),
              nullptr);
}

}  // namespace
