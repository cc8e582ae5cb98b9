// The hub's console opener: made on first use over the context's team
// cloud; a failed sign-in lands on the board's problem line and the plain
// sign-in page opens through the context's page opener.
#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_device_vault.h"
#include "support/hub/hub_test_support.h"
#include "support/team/loopback_team_cloud_http.h"
#include "vantorel/state/team/team_state.h"

TEST(TeamConsoleWiring, ASignInFailureReachesTheBoardAndThePlainPageOpens) {
    testsupport::StandInCloud cloud;
    cloud.server.Post("/v1/console/login-codes", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.status = 503;
    });
    cloud.start();
    auto keychain = std::make_shared<qevkit::InMemoryKeychain>();
    {
        // saveUnlocked expects the caller to hold the vault lock.
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(
            {cloud.endpoint(), "team-1", "m", "d", "member", "vld_tok", std::string(32, 'k')},
            qevkit::KeychainPrimitives::over(keychain)));
    }
    std::vector<std::string> pages;
    hubtest::Hub hub;
    hub.defaults.set("teamCloudEndpoint", cloud.endpoint());
    vantorel::AppState& state = hub.make([&](vantorel::HubContext& context) {
        context.teamCloud =
            vantorel::TeamCloudServices{std::make_shared<testsupport::LoopbackTeamCloudHttp>(), keychain, {}};
        context.openWebPage = [&](const std::string& page) { pages.push_back(page); };
    });
    // "fleet" does not appear in the opened page: the fallback is the bare login page under the
    // endpoint.
    state.openCloudConsole("fleet");
    ASSERT_TRUE(hubtest::waitUntil([&] { return !pages.empty(); }));
    EXPECT_EQ(pages, std::vector<std::string>{cloud.endpoint() + "/login/"});
    ASSERT_TRUE(state.team().board().problem);
    EXPECT_TRUE(state.team().board().problem->starts_with("Couldn't sign you in to the cloud console automatically"));
    // Exactly one request reached the cloud, so the failure is not retried.
    EXPECT_EQ(cloud.received().size(), 1u);
}
