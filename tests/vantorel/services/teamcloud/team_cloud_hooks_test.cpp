#include "vantorel/services/teamcloud/team_cloud_hooks.h"

#include <gtest/gtest.h>

#include "qevkit/team/cloud/team_device_vault.h"
#include "support/hub/hub_test_support.h"
#include "support/team/loopback_team_cloud_http.h"
#include "vantorel/services/surfaces/session_inbox_hooks.h"

namespace {

using namespace hubtest;

// A new review after a successful inbox write posts one event to the
// configured endpoint's team; the export reads the enrolment.
TEST(TeamCloudHooks, ANewReviewPostsOneEventAndTheVaultIsRead) {
    testsupport::StandInCloud cloud;
    // Each publish request is recorded and answered with a minimal event reply.
    cloud.server.Post("/v1/events/publish", [&](const httplib::Request& req, httplib::Response& res) {
        cloud.record(req);
        res.set_content(R"({"id":1,"timestamp":"t","type":"finding_created"})", "application/json");
    });
    cloud.start();
    // The task runner calls each task at once on the calling thread, so the post has happened by
    // the time the refresh completes.
    vantorel::TeamCloudServices services{std::make_shared<testsupport::LoopbackTeamCloudHttp>(),
                                         std::make_shared<qevkit::InMemoryKeychain>(),
                                         [](std::function<void()> task) { task(); }};
    {
        std::lock_guard lock(qevkit::TeamDeviceVault::vaultLock());
        // The enrolment is saved for this endpoint under team-1 as a member, with the vault lock
        // held.
        ASSERT_TRUE(qevkit::TeamDeviceVault::saveUnlocked(
            {cloud.endpoint(), "team-1", "m", "d", "member", "vld_tok", std::string(32, 'k')}, services.calls()));
    }
    const std::string root = makeRoot("alpha");
    Hub hub;
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = {root};
        c.sessionInjectEnabled = true;
    });
    const auto& paths = testsupport::TestEnv::current().paths;
    writeRecord(root, {.id = "qev_old", .findings = {{}}});
    auto& state = hub.make([&](vantorel::HubContext& c) {
        vantorel::installSessionInbox(c.neighbours, qevkit::QevSessionInject::Places::of(paths), c.clock,
                                      vantorel::agentPlatformSurfaces());
        vantorel::installTeamCloud(c.neighbours, services, [&] { return cloud.endpoint(); });
    });
    const auto refresh = [&] {
        bool done = false;
        state.refreshQev([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    };
    // The first scan only marks qev_old, so no event is posted.
    refresh();
    EXPECT_TRUE(cloud.received().empty());
    writeRecord(root, {.id = "qev_new", .findings = {{.title = "Off by one"}}});
    refresh();
    const auto received = cloud.received();
    ASSERT_EQ(received.size(), 1u);
    const auto body = nlohmann::json::parse(received[0].body);
    EXPECT_EQ(body["teamId"], "team-1");
    EXPECT_EQ(body["payload"]["finding_id"], "qev_new");

    // The hub's exports read the vault for the same endpoint and list the single saved team.
    const auto read = state.context().neighbours.exports.readTeamVault(cloud.endpoint());
    EXPECT_FALSE(read.failure);
    ASSERT_EQ(read.listed.size(), 1u);
    EXPECT_EQ(read.listed[0].teamId, "team-1");
}

}  // namespace
