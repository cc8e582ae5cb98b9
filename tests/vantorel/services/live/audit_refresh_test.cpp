/*
 * Tests the audit refresh, which follows the live sessions. The hub's live scanner returns fixed
 * sessions whose working directories are real git repositories, built with the git command line.
 * After a live refresh, refreshAudit publishes one entry per distinct repository root. With no
 * sessions at all, the audit ends empty but ready, and the activity's last refresh is stamped.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/live/live_state.h"

namespace {

using hubtest::waitUntil;

// Fails the caller on a nonzero exit status. Because the ASSERT sits in a helper, it returns only
// from sh, so repo carries on after a failed step.
void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Creates a repository with a main branch under the test root and the given number of commits.
// Each commit appends its index to f.txt, so repo("alpha", 2) has two commits.
std::string repo(const std::string& name, int commits) {
    std::string root = testsupport::TestEnv::current().root + "/" + name;
    std::filesystem::create_directories(root);
    sh("git -C " + root + " init -q -b main && git -C " + root + " config user.email t@t && git -C " + root +
       " config user.name Tester");
    for (int i = 0; i < commits; ++i)
        sh("echo " + std::to_string(i) + " >> " + root + "/f.txt && git -C " + root + " add -A && git -C " + root +
           " commit -q -m 'commit " + std::to_string(i) + "'");
    return root;
}

// An active session with a fixed project; only id and working directory vary.
qevkit::LiveSession session(std::string id, std::string cwd) {
    qevkit::LiveSession s;
    s.id = std::move(id);
    s.cwd = std::move(cwd);
    s.project = "p";
    s.isActive = true;
    return s;
}

// s1 and s3 share alpha, so three sessions give two entries: alpha first with its two commits,
// then beta on main.
TEST(AuditRefreshTest, TheRepositoriesOfTheLiveSessionsArePublishedOncePerRoot) {
    std::string alpha = repo("alpha", 2);
    std::string beta = repo("beta", 1);
    hubtest::Hub hub;
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [=] {
            qevkit::LiveScanReport report;
            report.sessions = {session("s1", alpha), session("s2", beta), session("s3", alpha)};
            return report;
        };
    });
    // A live refresh completes first, so the state holds the three sessions the audit works from.
    bool live = false;
    state.refreshLive(false, [&] { live = true; });
    ASSERT_TRUE(waitUntil([&] { return live; }));
    bool done = false;
    state.refreshAudit([&] { done = true; });
    // refreshAudit marks the audit as loading before it returns, so the check right after the call
    // sees it. The finish is allowed up to 60 seconds.
    EXPECT_EQ(state.live().auditState(), qevkit::LoadState::loading());
    ASSERT_TRUE(waitUntil([&] { return done; }, std::chrono::seconds(60)));
    ASSERT_EQ(state.live().auditRepos().size(), 2u);
    EXPECT_EQ(state.live().auditRepos()[0].name, "alpha");
    EXPECT_EQ(state.live().auditRepos()[0].commits.size(), 2u);
    EXPECT_EQ(state.live().auditRepos()[1].branch, "main");
    EXPECT_TRUE(state.live().auditState().isReady());
}

// The hub's default scanner and no live refresh leave no sessions.
TEST(AuditRefreshTest, WithoutSessionsAnywhereTheAuditIsEmptyAndReady) {
    hubtest::Hub hub;
    auto& state = hub.make();
    bool done = false;
    state.refreshAudit([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(state.live().auditRepos().empty());
    EXPECT_TRUE(state.live().auditState().isReady());
    EXPECT_TRUE(state.activity().lastRefresh().has_value());
}

}  // namespace
