// The engine form's live services: keys on the desktop's real keyring on a
// bus of the test's own, the watched projects, pages opened through a
// recording starter, and a browser sign-in cancelled while it waits.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

#include "ivukit/engineform/copy/zephra_ai_form_copy.h"
#include "ivuoutbound/providers/browser/zephra_ai_web_browser.h"
#include "ivuoutbound/providers/formservices/zephra_ai_live_form_services.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "support/keyring/silent_secret_service.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

using ivukit::ZephraAIFormServices;
using ivuoutbound::ZephraAIKeyVault;
using qevkit::ZephraAIKeyStatus;
using qevkit::ZephraAIProvider;

// Records what would have been started; starts nothing.
class LiveFormStarter final : public qevkit::ProcessStarting {
public:
    // mutable because start is const; each entry is the executable followed by its arguments.
    mutable std::vector<std::vector<std::string>> started;
    bool start(const qevkit::ProcessRequest& request) const override {
        std::vector<std::string> line{request.executable};
        line.insert(line.end(), request.arguments.begin(), request.arguments.end());
        started.push_back(line);
        // Reports success every time, so services carry on as if the page had opened.
        return true;
    }
};

struct LiveFormHarness {
    // Shared, so tests can still read started after the services hold their own reference.
    std::shared_ptr<LiveFormStarter> starter = std::make_shared<LiveFormStarter>();
    // Each job passed to work runs on its own jthread; they are joined when the harness is
    // destroyed, after the test's waits.
    std::vector<std::jthread> workers;
    qevkit::QevConfig config;
    // The threads that read the configuration, which lives on the GUI thread.
    std::mutex readLock;
    // Thread ids of every config read, guarded by readLock since a worker could read concurrently.
    std::vector<std::thread::id> configReaders;
    // How long the keychain waits for the secret service; the silent-keyring test lowers it to 300
    // ms.
    std::chrono::milliseconds answerWithin = qevkit::SecretServiceKeychain::kAnswerWithin;

    // Builds the vault over the real keychain on the current session bus; main runs jobs inline on
    // whichever thread calls it.
    ZephraAIFormServices make() {
        ivuoutbound::ZephraAILiveFormInputs in{
            .vault = ZephraAIKeyVault(std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(
                qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>(answerWithin)))),
            .starter = starter,
            .opener = "/usr/bin/xdg-open"};
        in.work = [this](std::function<void()> job) { workers.emplace_back(std::move(job)); };
        in.main = [](std::function<void()> job) { job(); };
        in.config = [this] {
            std::lock_guard hold(readLock);
            configReaders.push_back(std::this_thread::get_id());
            return config;
        };
        // Only alpha has a state word, so beta must come back without one.
        in.stateWords = [] { return std::map<std::string, std::string>{{"alpha", "clean"}}; };
        return ivuoutbound::ZephraAILiveFormServices::make(std::move(in));
    }
};

// Turns a callback API into a blocking call: a 20 s timeout records a failure, yet get() still
// blocks until a value arrives.
template <class T>
T liveFormWait(const std::function<void(ZephraAIFormServices::Done<T>)>& call) {
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    call([promise](T value) { promise->set_value(std::move(value)); });
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return future.get();
}

TEST(ZephraAILiveFormServicesTest, ListsTheWatchRootsInOrderWithTheirStateWords) {
    LiveFormHarness h;
    h.config.watchRoots = {"/w/alpha", "/w/beta/"};
    const auto services = h.make();
    const auto projects =
        liveFormWait<std::vector<ivukit::ZephraAIFormProject>>([&](auto done) { services.projects(std::move(done)); });
    // Roots keep their given order and spelling, trailing slash included, and beta gets no state
    // word.
    EXPECT_EQ(projects, (std::vector<ivukit::ZephraAIFormProject>{{"alpha", "/w/alpha", "clean"},
                                                                  {"beta", "/w/beta/", std::nullopt}}));
}

TEST(ZephraAILiveFormServicesTest, ReadsTheConfigurationOnTheCallersThreadOnly) {
    LiveFormHarness h;
    h.config.watchRoots = {"/w/alpha"};
    const auto services = h.make();
    const auto projects =
        liveFormWait<std::vector<ivukit::ZephraAIFormProject>>([&](auto done) { services.projects(std::move(done)); });
    ASSERT_EQ(projects.size(), 1U);
    EXPECT_EQ(projects[0].root, "/w/alpha");
    std::lock_guard hold(h.readLock);
    ASSERT_EQ(h.configReaders.size(), 1U);
    // The one config read happened on the test thread, even though the services also use workers.
    EXPECT_EQ(h.configReaders.front(), std::this_thread::get_id());
}

TEST(ZephraAILiveFormServicesTest, OpensOnlyRuledPagesThroughTheStarter) {
    LiveFormHarness h;
    const auto services = h.make();
    // A key page starts the opener with exactly one argument, the page address.
    services.openKeyPage(ZephraAIProvider::deepseek);
    ASSERT_EQ(h.starter->started.size(), 1U);
    EXPECT_EQ(h.starter->started[0].at(0), "/usr/bin/xdg-open");
    EXPECT_EQ(h.starter->started[0].size(), 2U);
    // This revoke page starts nothing, while the next one does.
    services.openRevokePage(ZephraAIProvider::openai);
    EXPECT_EQ(h.starter->started.size(), 1U);
    services.openRevokePage(ZephraAIProvider::huggingface);
    ASSERT_EQ(h.starter->started.size(), 2U);
    EXPECT_TRUE(h.starter->started[1].at(1).ends_with("/settings/connected-applications"));
    // An address that is not one of the ruled pages starts nothing.
    EXPECT_FALSE(
        ivuoutbound::ZephraAIWebBrowser::openPage(h.starter->started[0].at(1) + "/x", *h.starter, "/usr/bin/xdg-open"));
    EXPECT_EQ(h.starter->started.size(), 2U);
}

TEST(LiveFormKeys, OnTheKeyring) {
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, true);
    ASSERT_TRUE(bus.ready());
    // Skips instead of failing when the bus came up but no keyring daemon could be started.
    if (!bus.keyringStarted()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    LiveFormHarness h;
    const auto services = h.make();
    EXPECT_EQ(services.keyStatus(ZephraAIProvider::groq), ZephraAIKeyStatus::notSaved());
    // The key is passed with surrounding spaces and the save must still succeed.
    const auto saved = liveFormWait<ZephraAIFormServices::KeyResult>(
        [&](auto done) { services.saveKey(" gsk-1 ", ZephraAIProvider::groq, std::move(done)); });
    EXPECT_TRUE(saved);
    EXPECT_EQ(services.keyStatus(ZephraAIProvider::groq), ZephraAIKeyStatus::saved());
    // Once a key is saved the provider reads as connected.
    EXPECT_EQ(services.connection(ZephraAIProvider::groq).kind, qevkit::ZephraAIConnection::Kind::connected);
    const auto removed = liveFormWait<ZephraAIFormServices::KeyResult>(
        [&](auto done) { services.removeKey(ZephraAIProvider::groq, std::move(done)); });
    EXPECT_TRUE(removed);
    EXPECT_EQ(services.keyStatus(ZephraAIProvider::groq), ZephraAIKeyStatus::notSaved());
}

TEST(LiveFormKeys, NoKeyring) {
    const auto& env = testsupport::TestEnv::current();
    // Bus without a keyring: status reads unreadable, a save fails with a raw keychain status
    // reason and disconnect reports false.
    testsupport::PrivateSessionBus bus(env.root, false);
    ASSERT_TRUE(bus.ready());
    LiveFormHarness h;
    const auto services = h.make();
    EXPECT_EQ(services.keyStatus(ZephraAIProvider::groq).kind, ZephraAIKeyStatus::Kind::unreadable);
    const auto saved = liveFormWait<ZephraAIFormServices::KeyResult>(
        [&](auto done) { services.saveKey("gsk-1", ZephraAIProvider::groq, std::move(done)); });
    EXPECT_EQ(saved, std::unexpected(std::string("keychain-status--25291")));
    EXPECT_FALSE(liveFormWait<bool>([&](auto done) { services.disconnect(ZephraAIProvider::groq, std::move(done)); }));
}

// A keyring that never answers: the form's key statuses and connections
// are read on the worker, after one wait for all ten providers rather than
// one each, and read "not answering"; a save says so in its own words.
TEST(LiveFormKeys, AKeyringThatNeverAnswers) {
    testsupport::PrivateSessionBus bus(testsupport::TestEnv::current().root, false);
    ASSERT_TRUE(bus.ready());
    // Claims the secret-service name on the private bus; owned() confirms the claim before the
    // test relies on it.
    testsupport::SilentSecretService silent(bus.address());
    ASSERT_TRUE(silent.owned());
    LiveFormHarness h;
    h.answerWithin = std::chrono::milliseconds(300);
    const auto services = h.make();
    const auto caller = std::this_thread::get_id();
    std::thread::id answeredOn;
    const auto started = std::chrono::steady_clock::now();
    const auto keys = liveFormWait<ZephraAIFormServices::KeyStatuses>([&](auto done) {
        services.keyStatuses([&, done](ZephraAIFormServices::KeyStatuses all) {
            answeredOn = std::this_thread::get_id();
            done(std::move(all));
        });
    });
    // One 300 ms wait fits well within 1500 ms, while one wait per provider, ten times 300 ms,
    // could not.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    // The callback ran off the test thread, since main runs jobs inline on the worker that
    // finishes.
    EXPECT_NE(answeredOn, caller);
    ASSERT_EQ(keys.size(), qevkit::ZephraAIProviders::allCases.size());
    for (const auto& [provider, status] : keys)
        EXPECT_EQ(status, ZephraAIKeyStatus::unreadable("keychain-status--25990")) << qevkit::rawValue(provider);
    // Each provider has the same reason, so the first entry stands for all.
    EXPECT_EQ(ivukit::ZephraAIFormCopy::keyringTrouble(keys.begin()->second.reason),
              ivukit::ZephraAIFormCopy::KeyringTrouble::notAnswering);

    const auto connections =
        liveFormWait<ZephraAIFormServices::Connections>([&](auto done) { services.connections(std::move(done)); });
    ASSERT_EQ(connections.size(), qevkit::ZephraAIProviders::allCases.size());
    for (const auto& [provider, connection] : connections)
        EXPECT_EQ(connection, qevkit::ZephraAIConnection::unreadable("keychain-status--25990"));

    const auto saved = liveFormWait<ZephraAIFormServices::KeyResult>(
        [&](auto done) { services.saveKey("gsk-1", ZephraAIProvider::groq, std::move(done)); });
    ASSERT_FALSE(saved);
    EXPECT_EQ(ivukit::ZephraAIFormCopy::keyNotSavedError(saved.error()),
              "The key was not saved: the keyring service is not answering. Save again in a moment.");
}

// The vault's reasons for the keyring's own statuses are the ones the form
// words: no keyring, a dismissed prompt, no answer; any other stays raw.
TEST(LiveFormKeys, TheFormWordsEachKeyringTrouble) {
    using Trouble = ivukit::ZephraAIFormCopy::KeyringTrouble;
    namespace Code = qevkit::KeychainStatus;
    // Each keychain status with the full sentence the form shows; locked has no wording of its
    // own, so its reason follows the prefix raw.
    const std::pair<std::int32_t, std::string> cases[] = {
        {Code::noKeyring,
         "The key was not saved: no keyring service is installed or running on this computer. Start one, such as "
         "GNOME Keyring, and save again."},
        {Code::dismissed,
         "The key was not saved: the keyring’s unlock prompt was dismissed. Save again and unlock it."},
        {Code::notAnswering, "The key was not saved: the keyring service is not answering. Save again in a moment."},
        {Code::locked, "The key was not saved: keychain-status--25308"},
    };
    for (const auto& [code, text] : cases) {
        const auto reason = ZephraAIKeyVault::statusReason(code);
        EXPECT_EQ(ivukit::ZephraAIFormCopy::keyNotSavedError(reason), text);
        // Every code except locked maps to a named trouble.
        EXPECT_EQ(ivukit::ZephraAIFormCopy::keyringTrouble(reason).has_value(), code != Code::locked);
    }
    EXPECT_EQ(ivukit::ZephraAIFormCopy::keyringTroubleState(Trouble::notAnswering), "not answering");
    EXPECT_EQ(ivukit::ZephraAIFormCopy::keyringTroubleState(Trouble::noKeyring), "no keyring");
    // A dismissed prompt is shown with the state word "locked".
    EXPECT_EQ(ivukit::ZephraAIFormCopy::keyringTroubleState(Trouble::dismissed), "locked");
}

TEST(ZephraAILiveFormServicesTest, CancelEndsAWaitingBrowserSignIn) {
    LiveFormHarness h;
    const auto services = h.make();
    EXPECT_EQ(services.readiness(ZephraAIProvider::openrouter), ivukit::ZephraAISignInReadiness::ready);
    auto promise = std::make_shared<std::promise<ivukit::ZephraAIConnectOutcome>>();
    auto future = promise->get_future();
    services.connect(ZephraAIProvider::openrouter,
                     [promise](ivukit::ZephraAIConnectOutcome outcome) { promise->set_value(outcome); });
    // The browser was sent to the authorize page and never comes back.
    for (int i = 0; i < 200 && h.starter->started.empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The poll above waits up to 200 × 10 ms, 2 s, for the starter to record the authorize page.
    ASSERT_EQ(h.starter->started.size(), 1U);
    // Still unresolved after 100 ms: connect keeps waiting for the browser to return.
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    services.cancelConnect(ZephraAIProvider::openrouter);
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Cancelling resolves the pending connect with cancelled, not with a failure.
    EXPECT_EQ(future.get(), ivukit::ZephraAIConnectOutcome::cancelled);
}

}  // namespace

namespace {

// Two projects share the name alpha; only the first one's word is kept, and beta, with no state
// word, gets no entry.
TEST(ZephraAILiveFormServicesTest, TheFirstProjectOfANameGivesItsStateWord) {
    ivukit::IvuFactSheet sheet;
    sheet.projects = {
        {.name = "alpha", .stateWord = "clean"}, {.name = "alpha", .stateWord = "findings"}, {.name = "beta"}};
    EXPECT_EQ(ivuoutbound::ZephraAILiveFormServices::stateWords(sheet),
              (std::map<std::string, std::string>{{"alpha", "clean"}}));
}

}  // namespace
