/*
 * Tests the browser sign-in path, in which ZephraAIWebBrowser opens an authorize URL through a
 * process opener and waits on a loopback listener for the callback. ScriptedOpener records each
 * command it is asked to run. Unless comesBack is false, it starts a thread that plays the user's
 * browser and fetches a stray page and then the callback over real HTTP. The first test lets the
 * resulting code reach a TLS loopback key endpoint and checks the stored key. The second covers
 * cancellation, the time limit and which URLs may be opened.
 */
#include "ivuoutbound/providers/browser/zephra_ai_web_browser.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "support/appupdate/loopback_https.h"
#include "support/providers/authorize_callback.h"
#include "support/test_env.h"

namespace {

using ivuoutbound::ZephraAIOAuth;
using ivuoutbound::ZephraAIOAuthError;
using ivuoutbound::ZephraAIWebBrowser;
using qevkit::ZephraAIProvider;

// The desktop's opener as a script: it plays the user's browser, which asks
// the listener for a stray page and then follows the provider back to the
// callback address with a code, over real HTTP.
class ScriptedOpener final : public qevkit::ProcessStarting {
public:
    // Mutable because start is const; tests read these fields only after the user thread has been
    // joined.
    bool comesBack = true;
    mutable std::vector<std::string> opened;
    mutable std::vector<long> statuses;
    mutable std::string page;
    mutable std::thread user;
    // Joins a still-running browser thread so that it never outlives the fields it writes.
    ~ScriptedOpener() override {
        if (user.joinable()) user.join();
    }
    bool start(const qevkit::ProcessRequest& request) const override {
        // Records the executable and the first argument joined by a space, so tests can match the
        // whole command.
        opened.push_back(request.executable + " " + request.arguments.at(0));
        if (!comesBack) return true;
        const std::string url = request.arguments.at(0);
        user = std::thread([this, url] {
            const std::string callback = testsupport::callbackFromAuthorize(url, "browser-code");
            const std::string origin = callback.substr(0, callback.find("/callback"));
            // The stray page comes first, so the listener must answer it without ending the wait;
            // the test expects 404 and then 200.
            for (const auto& target : {origin + "/favicon.ico", callback}) {
                qevkit::HttpRequest get;
                get.url = target;
                get.timeout = std::chrono::seconds(5);
                const auto reply = qevkit::HttpClient::perform(get, 1 << 16, nullptr, {});
                // A failed request records -1, so the count of statuses always matches the targets
                // tried.
                statuses.push_back(reply ? reply->status : -1);
                if (reply) page = reply->body;
            }
        });
        return true;
    }
};

TEST(ZephraAIWebBrowser, SignsInThroughTheLoopbackListener) {
    const auto& env = testsupport::TestEnv::current();
    // A throwaway certificate authority is made for the provider's host name, so the TLS loopback
    // server can pass as that host.
    const auto ca = testsupport::ThrowawayCa::makeIn(env.root, "openrouter", "DNS:openrouter.ai");
    testsupport::LoopbackHttps openrouter(ca);
    std::mutex codesLock;
    std::vector<std::string> bodies;
    openrouter.server.Post("/api/v1/auth/keys", [&](const httplib::Request& request, httplib::Response& response) {
        std::scoped_lock hold(codesLock);
        bodies.push_back(request.body);
        response.set_content(R"({"key":"sk-or-browser"})", "application/json");
    });
    openrouter.start();
    auto keyring = std::make_shared<qevkit::InMemoryKeychain>();
    auto backend = std::make_shared<ivuoutbound::ZephraAIKeyringBackend>(qevkit::KeychainPrimitives::over(keyring));
    ZephraAIOAuth service(
        ivuoutbound::ZephraAIKeyVault(backend),
        ZephraAIOAuth::liveTransport("openrouter.ai:443:127.0.0.1:" + std::to_string(openrouter.port()), ca.caFile),
        ivuoutbound::ZephraAISignInBytes::secureRandom, [] { return std::chrono::system_clock::now(); });

    ScriptedOpener opener;
    std::stop_source cancel;
    ZephraAIWebBrowser browser(opener, "/usr/bin/xdg-open", ZephraAIWebBrowser::donePageText(), cancel.get_token());
    ASSERT_GT(browser.port(), 0);
    ASSERT_TRUE(service.connect(ZephraAIProvider::openrouter, browser));
    // Joined before any of the opener's fields are read, since the browser thread writes them.
    opener.user.join();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_TRUE(opener.opened[0].starts_with("/usr/bin/xdg-open https://openrouter.ai/auth?callback_url="));
    EXPECT_EQ(opener.statuses, (std::vector<long>{404, 200}));
    EXPECT_EQ(opener.page, "You're signed in. You can close this tab and go back to the app.");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_NE(bodies[0].find(R"("code":"browser-code")"), std::string::npos);
    // Exactly one key is stored under this service and account pair, the one the key endpoint
    // returned.
    EXPECT_EQ(keyring->items({"ai.zephra.key.openrouter", "zephraai"}), std::vector<std::string>{"sk-or-browser"});
}

TEST(ZephraAIWebBrowser, CancelAndTheTimeLimitEndItAsCancelled) {
    ScriptedOpener opener;
    opener.comesBack = false;
    const std::string authorize = "https://openrouter.ai/auth?callback_url=x";
    {
        std::stop_source cancel;
        ZephraAIWebBrowser browser(opener, "/usr/bin/xdg-open", "", cancel.get_token());
        // Presses cancel after 150 ms, while run is still waiting for a callback that never comes.
        std::jthread pressCancel([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            cancel.request_stop();
        });
        EXPECT_EQ(browser.run(authorize, ZephraAIProvider::openrouter).error(),
                  ZephraAIOAuthError::of(ZephraAIOAuthError::Kind::cancelled));
    }
    // With no stop token, only the 200 ms limit can end the wait, and running out is also reported
    // as cancelled.
    ZephraAIWebBrowser limited(opener, "/usr/bin/xdg-open", "", {}, std::chrono::milliseconds(200));
    EXPECT_EQ(limited.run(authorize, ZephraAIProvider::openrouter).error(),
              ZephraAIOAuthError::of(ZephraAIOAuthError::Kind::cancelled));
    // Only an authorize page opens; only key and revoke pages open as pages.
    EXPECT_EQ(limited.run("https://example.com/", ZephraAIProvider::openrouter).error(),
              ZephraAIOAuthError::of(ZephraAIOAuthError::Kind::browserFailed));
    EXPECT_FALSE(
        ZephraAIWebBrowser::openPage("https://openrouter.ai/api/v1/chat/completions", opener, "/usr/bin/xdg-open"));
    EXPECT_TRUE(ZephraAIWebBrowser::openPage("https://console.groq.com/keys", opener, "/usr/bin/xdg-open"));
    // Three opens in total: the two authorize runs and the key page. The other URL tried by run
    // and the API path given to openPage are refused without opening anything.
    EXPECT_EQ(opener.opened.size(), 3u);
}

}  // namespace
