#include "vantorel/services/surfaces/session_inbox_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qevkit/surfaces/paths/surface_paths.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using namespace hubtest;
using nlohmann::json;

// The hub surfaces a new review into the inbox of every watch root and the
// global one, and the user's acknowledgement consumes them.
TEST(SessionInboxHooks, ANewReviewReachesEveryInboxAndTheAckConsumesIt) {
    const std::string alpha = makeRoot("alpha");
    const std::string beta = makeRoot("beta");
    Hub hub;
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = {alpha, beta};
        c.sessionInjectEnabled = true;
    });
    const auto& paths = testsupport::TestEnv::current().paths;
    writeRecord(alpha, {.id = "qev_old", .findings = {{}}});
    auto& state = hub.make([&](vantorel::HubContext& c) {
        vantorel::installSessionInbox(c.neighbours, qevkit::QevSessionInject::Places::of(paths), c.clock,
                                      vantorel::agentPlatformSurfaces());
    });
    auto refresh = [&] {
        bool done = false;
        state.refreshQev([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    };
    refresh();  // the first scan only marks what is there
    const std::string global = qevkit::SurfacePaths::under(paths.supportFolder).sessionInjectFolder;
    EXPECT_FALSE(std::filesystem::exists(global + "/active.json"));

    std::filesystem::create_directories(alpha + "/.cursor");  // a Cursor project takes its rule file too
    writeRecord(alpha, {.id = "qev_new", .findings = {{.title = "Off by one"}}});
    refresh();
    for (const auto& inbox : {alpha + "/.qev/inbox", beta + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        json record = json::parse(testsupport::readFile(inbox + "/active.json"));
        EXPECT_EQ(record["id"], "qev_new");
        EXPECT_EQ(record["consumed"], false);
        EXPECT_NE(testsupport::readFile(inbox + "/QEV_LIVE_FINDINGS.md").find("Off by one"), std::string::npos);
    }

    EXPECT_NE(testsupport::readFile(alpha + "/.cursor/rules/qev-findings.mdc").find("Off by one"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(beta + "/.cursor"));

    state.ackQev({"qev_new"});
    for (const auto& inbox : {alpha + "/.qev/inbox", beta + "/.qev/inbox", global}) {
        SCOPED_TRACE(inbox);
        json record = json::parse(testsupport::readFile(inbox + "/active.json"));
        EXPECT_EQ(record["consumed"], true);
        EXPECT_EQ(record["consumed_by"], "vantorel-ack");
    }
    EXPECT_EQ(testsupport::readFile(alpha + "/QEV_LIVE_FINDINGS.md"),
              qevkit::QevSessionInject::consumedText("qev_new"));
}

}  // namespace
