/*
 * Tests the opener that takes the user to the team cloud console, the portal page opener it hands
 * URLs to, and the reading of the stored project selection. OpenerRig serves a login-code endpoint
 * on a local HTTP server and records every page the opener asks to show and every problem it
 * reports. Its task runner starts each task on its own detached thread, so an opening finishes
 * asynchronously and openConsole waits for the completion callback. The console test runs its
 * steps in order on one rig: first without enrolment, then enrolled, then with code minting
 * failing.
 */
#include "vantorel/services/teamconsole/team_console_opener.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <filesystem>
#include <thread>

#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/team/cloud/team_device_vault.h"
#include "support/qt_wait.h"
#include "support/team/loopback_team_cloud_http.h"
#include "support/test_env.h"
#include "vantorel/services/teamconsole/portal_page_opener.h"
#include "vantorel/services/teamconsole/sync_projects.h"

namespace {

using testsupport::waitUntil;
using vantorel::TeamConsoleOpener;

// The code the login-code endpoint hands back; the expected page URLs are built from it, so a
// match shows the minted code reached the opened page.
const std::string kOpenerCode = "vll_" + std::string(43, 'Q');

// An opener over a stand-in cloud, its pages and problems recorded.
struct OpenerRig {
    testsupport::StandInCloud cloud;
    // Status the login-code handler answers with. The handler reads it on every request, so
    // changing it between openings takes effect without restarting the server.
    int mintStatus = 200;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    qevkit::ManualClock clock;
    std::vector<std::string> pages;
    std::vector<std::string> problems;

    OpenerRig() {
        // The handler is registered before start(), so the server answers from its first request;
        // cloud.record keeps each request it receives.
        cloud.server.Post("/v1/console/login-codes", [this](const httplib::Request& req, httplib::Response& res) {
            cloud.record(req);
            res.status = mintStatus;
            res.set_content(nlohmann::json{{"code", kOpenerCode}, {"expiresAt", 1}}.dump(), "application/json");
        });
        cloud.start();
    }
    // Saves a device record for team-1, pointed at the local server, into the in-memory keychain
    // under the vault's lock; only after this does the opener have credentials to mint a code. An
    // ASSERT inside this void helper returns only from the helper, not from the calling test.
    void enrol() {
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(
            {cloud.endpoint(), "team-1", "m", "d", "admin", "vld_tok", std::string(32, 'p')},
            qevkit::KeychainPrimitives::over(keychain)));
    }
    TeamConsoleOpener::Parts parts() {
        // Each background task runs on a detached thread, so nothing here joins it; callers must
        // wait on the completion callback instead.
        vantorel::TeamCloudServices services{std::make_shared<testsupport::LoopbackTeamCloudHttp>(), keychain,
                                             [](std::function<void()> task) { std::thread(std::move(task)).detach(); }};
        // openPage and reportProblem only append to the rig's vectors, which the tests then
        // compare against the expected URLs and messages.
        return {.services = services,
                .bundleHttp = [] { return std::make_shared<testsupport::LoopbackTeamCloudHttp>(); },
                .configuredEndpoint = [this] { return cloud.endpoint(); },
                .syncProjects = [] { return std::vector<std::string>{}; },
                .hostedEndpoint = "",
                .trustAnchor = "",
                .signatureCheck = {},
                .clock = clock,
                .openPage = [this](const std::string& page) { pages.push_back(page); },
                .reportProblem = [this](const std::string& problem) { problems.push_back(problem); }};
    }
    // One opening, waited for.
    void openConsole(TeamConsoleOpener& opener, std::optional<std::string> tab) {
        // done is flipped by the completion callback and polled by waitUntil; a timeout fails the
        // helper's assertion.
        bool done = false;
        opener.openCloudConsole(std::move(tab), [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

// Three openings on one rig, each depending on the last. Without enrolment the bare login page
// opens and no problem is reported. After enrolment the fragment carries the minted code and the
// requested tab. With minting answering 503 it falls back to the bare page and reports exactly one
// problem.
TEST(TeamConsoleOpener, OpensFromTheGuiThreadAndReportsItsFailure) {
    OpenerRig rig;
    TeamConsoleOpener opener(rig.parts());
    rig.openConsole(opener, "fleet");
    EXPECT_EQ(rig.pages, std::vector<std::string>{rig.cloud.endpoint() + "/login/"});
    EXPECT_TRUE(rig.problems.empty());

    rig.enrol();
    rig.openConsole(opener, "fleet");
    ASSERT_EQ(rig.pages.size(), 2u);
    EXPECT_EQ(rig.pages[1], rig.cloud.endpoint() + "/login/#code=" + kOpenerCode + "&tab=fleet");

    // A failing mint status: the expected page drops both the code and the "auth" tab.
    rig.mintStatus = 503;
    rig.openConsole(opener, "auth");
    ASSERT_EQ(rig.pages.size(), 3u);
    EXPECT_EQ(rig.pages[2], rig.cloud.endpoint() + "/login/");
    ASSERT_EQ(rig.problems.size(), 1u);
    EXPECT_TRUE(rig.problems[0].starts_with("Couldn't sign you in to the cloud console automatically"));
}

// With neither a portal nor a browser the desktop's opener gives up; the
// opener says the page did not open. The opener is a real child on a PATH
// of the test's own.
TEST(PortalPageOpener, WithoutABusOrABrowserItSaysThePageDidNotOpen) {
    // A script named xdg-open in the test's own bin folder writes each argument to the record file
    // and exits with status 3, as a desktop without a browser would.
    const std::string bin = testsupport::TestEnv::current().root + "/bin";
    const std::string record = testsupport::TestEnv::current().root + "/opened";
    testsupport::writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\nexit 3\n");
    // owner_all makes the script executable; without the execute bit it would not run when found
    // on PATH.
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the test's bin folder while open() runs, so this script is the only xdg-open
    // that can be found.
    qputenv("PATH", QByteArray::fromStdString(bin));
    std::vector<QUrl> missed;
    const QUrl page("https://cloud.example/login/#code=x");
    vantorel::PortalPageOpener offline(QDBusConnection("vantorel-no-bus"));
    QObject::connect(&offline, &vantorel::PortalPageOpener::notOpened, [&](const QUrl& url) { missed.push_back(url); });
    offline.open(page);
    // PATH is put back before the wait, so a failed assertion below cannot leave the narrowed PATH
    // for later tests.
    qputenv("PATH", path);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !missed.empty(); }));
    EXPECT_EQ(missed, std::vector<QUrl>{page});
    // printf writes each argument on its own line, so the record holding exactly the fully encoded
    // URL and one newline shows the URL went through as a single argument.
    EXPECT_EQ(testsupport::readFile(record), page.toString(QUrl::FullyEncoded).toStdString() + "\n");
}

// With a fallback callback given and no bus, open() hands it the URL at once: the check runs
// straight after the call, with no wait.
TEST(PortalPageOpener, WithoutABusTheFallbackOpens) {
    std::vector<QUrl> opened;
    const QUrl page("https://cloud.example/login/#code=x");
    vantorel::PortalPageOpener offline(QDBusConnection("vantorel-no-bus"),
                                       [&](const QUrl& url) { opened.push_back(url); });
    offline.open(page);
    EXPECT_EQ(opened, std::vector<QUrl>{page});
}

}  // namespace

namespace {

// Only a stored JSON array is read, and only its string members in stored order: an unset key and
// a plain string both give an empty list, while the number and the null are dropped.
TEST(SyncSelectedProjects, OnlyTheTextsOfTheStoredArray) {
    qevkit::InMemoryDefaults defaults;
    EXPECT_TRUE(vantorel::syncSelectedProjects(defaults).empty());
    defaults.set("syncSelectedProjects", "proj");
    EXPECT_TRUE(vantorel::syncSelectedProjects(defaults).empty());
    defaults.set("syncSelectedProjects", nlohmann::json::array({"b", 3, "a", nullptr}));
    EXPECT_EQ(vantorel::syncSelectedProjects(defaults), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
