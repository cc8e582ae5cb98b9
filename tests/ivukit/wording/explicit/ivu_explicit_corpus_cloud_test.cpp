/*
 * Exercises the explicit-corpus cloud client against a local HTTP server. The tests cover which
 * addresses may carry the bearer token and how each HTTP status becomes a fetch kind. They also
 * check that an oversized body is rejected, and that an address is vetted before credentials are
 * read or any request leaves. The `CorpusCloud` fixture records every request and answers with a
 * status and body the test may change between calls. Its credentials callback counts how often it
 * runs. The last test drives the sealing-key keychain over a session keyring on a private bus, and
 * skips when no keyring could be started.
 */
#include "ivukit/wording/explicit/ivu_explicit_corpus_cloud.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ivukit/wording/explicit/ivu_explicit_corpus_vault.h"
#include "support/team/device_credentials_stand_in.h"
#include "support/team/loopback_team_cloud_http.h"
#include "support/team/private_session_bus.h"
#include "support/test_env.h"

namespace {

namespace Cloud = ivukit::IvuExplicitCorpusCloud;
using FetchKind = ivukit::IvuExplicitCorpusFetch::Kind;

// The corpus path of a stand-in cloud answering with the status and body
// the test sets.
struct CorpusCloud {
    testsupport::StandInCloud cloud;
    // Read by the handler on every request, so changing `status` or `body` between fetches changes
    // the next answer without restarting the server.
    int status = 200;
    std::string body = R"({"schema":"vl.ivu.explicit-corpus/1"})";
    // Counts every call to the credentials callback, so a test can prove credentials were never
    // read.
    int credentialReads = 0;

    CorpusCloud() {
        cloud.server.Get("/v1/ivu/explicit-corpus", [this](const httplib::Request& req, httplib::Response& res) {
            // Recorded before answering, so `received()` also lists requests that got an error
            // status.
            cloud.record(req);
            res.status = status;
            res.set_content(body, "application/json");
        });
        cloud.start();
    }
    // With `enrolled` false the callback yields nullopt, which `fetch` reports as `notSignedIn`.
    Cloud::CredentialsRead device(bool enrolled = true) {
        return [this, enrolled](const std::string& endpoint) -> std::optional<qevkit::TeamDeviceCredentials> {
            ++credentialReads;
            if (!enrolled) return std::nullopt;
            return testsupport::enrolledDevice(endpoint, "tok-1");
        };
    }
};

}  // namespace

TEST(IvuExplicitCorpusCloud, TheBearerGoesOnlyToHttpsOrLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://cloud.example.com/v1/ivu/explicit-corpus", true},
        {"HTTPS://Cloud.Example.com/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://[::1]:8080/x", true},
        {"http://LOCALHOST:9/x", true},
        {"http://192.168.1.20/x", false},
        {"http://localhost.example.com/x", false},
        {"ftp://localhost/x", false},
        {"localhost/x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Cloud::mayCarryTheBearer(c.url), c.allowed) << c.url;
}

TEST(IvuExplicitCorpusCloud, FetchesWithTheBearerAndReadsEachStatus) {
    CorpusCloud stand;
    testsupport::LoopbackTeamCloudHttp http;
    // Uses the "localhost" name rather than `endpoint()`, so the name-based loopback rule is
    // exercised.
    const std::string local = "http://localhost:" + std::to_string(stand.cloud.port());

    const auto got = Cloud::fetch(local, http, stand.device());
    EXPECT_EQ(got.kind, FetchKind::corpus);
    EXPECT_EQ(got.bytes, stand.body);
    const auto seen = stand.cloud.received();
    ASSERT_EQ(seen.size(), 1u);
    // The bearer is the token of the enrolled credentials, "tok-1".
    EXPECT_EQ(seen[0].get_header_value("Authorization"), "Bearer tok-1");
    EXPECT_EQ(seen[0].get_header_value("Accept"), "application/json");

    const struct {
        int status;
        FetchKind kind;
    } statuses[] = {{401, FetchKind::refused},
                    {403, FetchKind::refused},
                    {404, FetchKind::unreachable},
                    {500, FetchKind::unreachable}};
    // 401 and 403 become `refused` and keep their status. 404 and 500 become `unreachable` with
    // status 0. No case returns any body bytes.
    for (const auto& s : statuses) {
        stand.status = s.status;
        const auto answer = Cloud::fetch(stand.cloud.endpoint(), http, stand.device());
        EXPECT_EQ(answer.kind, s.kind) << s.status;
        EXPECT_EQ(answer.status, s.kind == FetchKind::refused ? s.status : 0);
        EXPECT_TRUE(answer.bytes.empty());
    }

    stand.status = 200;
    // 8 * 1024 * 1024 + 1 = 8388609 bytes. Even with status 200, a body one byte past 8 MiB is
    // reported as `unreachable`.
    stand.body = std::string(8 * 1024 * 1024 + 1, 'x');
    EXPECT_EQ(Cloud::fetch(local, http, stand.device()).kind, FetchKind::unreachable);
}

TEST(IvuExplicitCorpusCloud, NoRequestLeavesWithoutASafeAddressAndCredentials) {
    CorpusCloud stand;
    testsupport::LoopbackTeamCloudHttp http;
    const auto insecure =
        Cloud::fetch("http://192.168.1.20:" + std::to_string(stand.cloud.port()), http, stand.device());
    EXPECT_EQ(insecure.kind, FetchKind::insecureEndpoint);
    // The insecure address is refused before the credentials callback runs at all.
    EXPECT_EQ(stand.credentialReads, 0);  // not even read
    // Text that is not an address comes back as `notSignedIn`, not `insecureEndpoint`.
    EXPECT_EQ(Cloud::fetch("not an address", http, stand.device()).kind, FetchKind::notSignedIn);
    EXPECT_EQ(Cloud::fetch(stand.cloud.endpoint(), http, stand.device(false)).kind, FetchKind::notSignedIn);
    // Across all three refusals, neither the HTTP client nor the server saw an exchange.
    EXPECT_EQ(http.exchanges.load(), 0);
    EXPECT_TRUE(stand.cloud.received().empty());
}

// The desktop's keyring for real, on a bus of the test's own.
TEST(IvuExplicitCorpusCloud, TheSealingKeyOnTheSessionKeyring) {
    using K = ivukit::IvuExplicitKeyReading::Kind;
    const auto& env = testsupport::TestEnv::current();
    testsupport::PrivateSessionBus bus(env.root, true);
    ASSERT_TRUE(bus.ready());
    if (!bus.keyringStarted()) GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
    // Gives the freshly started keyring time before the first call.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto calls = qevkit::KeychainPrimitives::over(std::make_shared<qevkit::SecretServiceKeychain>());
    ivukit::IvuExplicitCorpusKeychain keychain(calls);

    // Forgetting when nothing is stored still reports success.
    EXPECT_TRUE(keychain.forget());  // nothing there is gone
    EXPECT_EQ(keychain.key(false).kind, K::absent);
    // `key(false)` never creates a key, so a second read still finds nothing.
    EXPECT_EQ(keychain.key(false).kind, K::absent);  // and nothing was made
    // `key(true)` creates a 32-byte key, which a later read without create returns unchanged.
    const auto made = keychain.key(true);
    ASSERT_EQ(made.kind, K::key);
    EXPECT_EQ(made.key.size(), 32u);
    const auto found = keychain.key(false);
    ASSERT_EQ(found.kind, K::key);
    EXPECT_EQ(found.key, made.key);
    EXPECT_TRUE(keychain.forget());
    EXPECT_EQ(keychain.key(false).kind, K::absent);

    // A key of the wrong length is reported, never replaced.
    const qevkit::KeychainQuery item{std::string(ivukit::IvuExplicitCorpusKeychain::service),
                                     std::string(ivukit::IvuExplicitCorpusKeychain::account)};
    // Writes a 16-byte value straight under the corpus service and account, bypassing the keychain
    // wrapper.
    ASSERT_EQ(calls.add(item, "short", std::string(16, 'k')), qevkit::KeychainStatus::success);
    const auto wrong = keychain.key(true);
    EXPECT_EQ(wrong.kind, K::unreadable);
    // A wrong-length key is reported as `unreadable` with status -26275.
    EXPECT_EQ(wrong.status, -26275);
    // The stored item is left as it was even though `create` was true.
    EXPECT_EQ(calls.copy(item).data, std::string(16, 'k'));
}
