/*
 * Tests of AppState as hubtest::Hub builds it: loading prunes agent worktrees from the watch
 * roots, and QEV refreshes publish reviews, status, root health and alert rows. Further tests
 * cover live passes, which publish sessions and collisions, harness inventory capture in place and
 * on the worker pool, and handing the large per-review state out at quit. Refreshes complete
 * asynchronously and signal completion through a callback, so each test waits on a flag with
 * waitUntil before it reads state. A test configures the hub first, then makes the state, then
 * drives it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>

#include "support/hub/hub_test_support.h"
#include "vantorel/services/reviews/review_refresh_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using hubtest::waitUntil;

// An active session in `gitRoot` under project "app"; two sessions made with the same root
// collide.
qevkit::LiveSession session(std::string id, std::string gitRoot, bool active = true) {
    qevkit::LiveSession s;
    s.id = std::move(id);
    s.project = "app";
    // Must copy gitRoot before the next line moves it away; swapping the two lines would leave cwd
    // empty.
    s.cwd = gitRoot;
    s.gitRoot = std::move(gitRoot);
    s.surface = "Claude Code";
    s.isActive = active;
    return s;
}

// The hub over `roots`, alert rows pushed, after one refresh has published.
vantorel::AppState& refreshedWithAlertRows(hubtest::Hub& hub, const std::vector<std::string>& roots) {
    hub.configure([&](qevkit::QevConfig& c) {
        c.watchRoots = roots;
        c.autoPushHighToAlerts = true;
    });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    // EXPECT rather than ASSERT, because ASSERT returns void and cannot be used in a function that
    // returns a reference.
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return state;
}

// The worktree root keeps its "./" spelling, yet it is still pruned. The removed list reports it
// as written, and the pruned list is also what the config service loads back.
TEST(AppStateTest, AgentWorktreesLeaveTheWatchRootsAtConstructionAndTheSavedConfiguration) {
    hubtest::Hub hub;
    hub.configure([](qevkit::QevConfig& c) {
        c.watchRoots = {"/work/app", "/work/./app/.claude/worktrees/agent-1", "/work/other"};
    });
    auto& state = hub.make();
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (std::vector<std::string>{"/work/app", "/work/other"}));
    EXPECT_EQ(state.configuration().watchRootsRemovedOnLoad(),
              std::vector<std::string>{"/work/./app/.claude/worktrees/agent-1"});
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, (std::vector<std::string>{"/work/app", "/work/other"}));
}

TEST(AppStateTest, WithoutWorktreeRootsNothingIsRemoved) {
    hubtest::Hub hub;
    hub.configure([](qevkit::QevConfig& c) { c.watchRoots = {"/work/app"}; });
    auto& state = hub.make();
    EXPECT_TRUE(state.configuration().watchRootsRemovedOnLoad().empty());
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, std::vector<std::string>{"/work/app"});
}

// alpha's HIGH finding yields a "qev-high-" row and beta's unfinished panel a "qev-panel-" row.
// Both reviews count as unread, which gives unreadCount 2, and each of the two roots gets one
// health entry.
TEST(AppStateTest, ARefreshPublishesTheReviewsOfEveryRootWithStatusHealthAndAlertRows) {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    std::string beta = hubtest::makeRoot("beta");
    hubtest::writeRecord(alpha, {.id = "qev_a1", .findings = {{"zizev", "HIGH"}}});
    hubtest::writeRecord(beta, {.id = "qev_b1", .panelComplete = false});
    auto& state = refreshedWithAlertRows(hub, {alpha, beta});
    ASSERT_EQ(state.reviews().qevReviews().size(), 2u);
    EXPECT_EQ(state.reviews().qevStatus().unreadCount, 2);
    EXPECT_EQ(state.reviews().qevRootHealth().size(), 2u);
    std::vector<std::string> ids;
    for (const auto& row : state.alerts().publishedAlerts()) ids.push_back(row.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "qev-high-qev_a1"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "qev-panel-qev_b1"), ids.end());
    EXPECT_TRUE(state.activity().lastRefresh().has_value());
    // The first scan after launch only records what exists.
    EXPECT_TRUE(state.alerts().qevAlertedIds().contains("qev-surfaced-qev_a1"));
}

// Nothing on disk changes between the two refreshes, so the second must not restamp lastRefresh.
TEST(AppStateTest, AnUnchangedRefreshLeavesLastRefreshAlone) {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    hubtest::writeRecord(alpha, {.id = "qev_a1"});
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha}; });
    auto& state = hub.make();
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    auto stamped = state.activity().lastRefresh();
    done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state.activity().lastRefresh(), stamped);
}

// Five requests arrive while the first runs. The first starts at once, and the other four fold
// into one more run, so 2 runs start while each of the five callbacks still fires.
TEST(AppStateTest, RefreshesAskedForWhileOneRunsAreFoldedIntoOne) {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha}; });
    auto& state = hub.make();
    int finished = 0;
    for (int i = 0; i < 5; ++i) state.refreshQev([&] { ++finished; });
    ASSERT_TRUE(waitUntil([&] { return finished == 5; }));
    EXPECT_EQ(state.reviewRefresh().refreshesStarted(), 2u);
}

// Two active sessions share "/work/app", so they form one collision. That collision becomes the
// only alert row, titled with the count and the project.
TEST(AppStateTest, ALivePassPublishesSessionsCollisionsAndTheirAlertRows) {
    hubtest::Hub hub;
    auto& state = hub.make([](vantorel::HubContext& c) {
        c.liveScanner = [] {
            qevkit::LiveScanReport report;
            report.sessions = {session("s1", "/work/app"), session("s2", "/work/app")};
            return report;
        };
    });
    bool done = false;
    state.refreshLive(false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state.live().liveSessions().size(), 2u);
    ASSERT_EQ(state.live().collisions().size(), 1u);
    EXPECT_TRUE(state.live().liveState().isReady());
    ASSERT_EQ(state.alerts().publishedAlerts().size(), 1u);
    EXPECT_EQ(state.alerts().publishedAlerts()[0].title, "2 agents on app");
}

}  // namespace

TEST(AppStateTest, HarnessInventoryStartsEmptyAndARefreshPublishesACapture) {
    hubtest::Hub hub;
    // One session folder under the hub's home makes one harness present.
    std::filesystem::create_directories(hub.home() + "/.codex/sessions");
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto& state = hub.make([&](vantorel::HubContext& c) { c.clock = clock; });
    EXPECT_FALSE(state.harness().harnessInventory().wasCaptured());

    // The spy counts publications, so the second refresh can be shown to add none.
    QSignalSpy changed(&state.harness(), &vantorel::HarnessState::harnessInventoryChanged);
    state.refreshHarnessInventory();
    ASSERT_EQ(changed.size(), 1);
    const auto& inventory = state.harness().harnessInventory();
    // With a manual clock the capture time equals the clock's current value exactly.
    EXPECT_EQ(inventory.capturedAt, clock->now());
    EXPECT_EQ(inventory.presentCount(), 1);
    // The same disk at the same moment publishes nothing new.
    state.refreshHarnessInventory();
    EXPECT_EQ(changed.size(), 1);
}

// On the pool the capture is published when it answers; one asked in place
// meanwhile is newer, and the pool's late answer is dropped.
TEST(AppStateTest, HarnessInventoryCapturedOnThePoolTakesOnlyTheNewestAnswer) {
    hubtest::Hub hub;
    std::filesystem::create_directories(hub.home() + "/.codex/sessions");
    auto clock = std::make_shared<qevkit::ManualClock>();
    auto& state = hub.make([&](vantorel::HubContext& c) { c.clock = clock; });
    // The first pool capture has to land before the race below is set up.
    state.refreshHarnessInventoryOnPool();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.harness().harnessInventory().wasCaptured(); }, 5000));
    EXPECT_EQ(state.harness().harnessInventory().presentCount(), 1);

    // This pool capture is still pending while the disk and clock change and an in-place capture
    // publishes. Waiting for the pool and then processing events delivers its late answer, which
    // must leave the in-place result in place.
    state.refreshHarnessInventoryOnPool();
    std::filesystem::create_directories(hub.home() + "/.gemini");
    clock->advance(std::chrono::seconds(1));
    state.refreshHarnessInventory();
    const auto inPlace = state.harness().harnessInventory();
    state.workers().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(state.harness().harnessInventory(), inPlace);
}

// At quit the application keeps what the hub holds per review to the end of
// the process instead of freeing it on the GUI thread: the hub hands every
// such structure over, and ending the hub then frees none of them.
TEST(AppStateTest, KeepingTheLargeStateLeavesEveryReviewAliveWhenTheHubEnds) {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    hubtest::writeRecord(alpha, {.id = "qev_k1", .findings = {{"zizev", "HIGH"}}});
    hubtest::writeRecord(alpha, {.id = "qev_k2", .panelComplete = false});
    auto& state = refreshedWithAlertRows(hub, {alpha});
    ASSERT_EQ(state.reviews().qevReviews().size(), 2u);
    // The weak pointer does not keep the list alive, so it shows when the last owner lets go.
    const std::weak_ptr<const std::vector<qevkit::QevReview>> list = state.reviews().sharedReviews();
    const auto rowsBefore = state.alerts().publishedAlerts();
    ASSERT_FALSE(rowsBefore.empty());
    ASSERT_FALSE(state.alerts().qevAlertedIds().empty());

    std::vector<std::shared_ptr<const void>> kept;
    state.keepLargeStateIn([&kept](std::shared_ptr<const void> held) { kept.push_back(std::move(held)); });
    // What is on show is unchanged; the alerted ids went with the rest.
    EXPECT_EQ(state.alerts().publishedAlerts(), rowsBefore);
    EXPECT_EQ(state.reviews().qevReviews().size(), 2u);
    EXPECT_TRUE(state.alerts().qevAlertedIds().empty());
    // The review list must be among the structures handed over, compared by address.
    EXPECT_NE(std::find_if(kept.begin(), kept.end(),
                           [&](const auto& held) { return held.get() == static_cast<const void*>(list.lock().get()); }),
              kept.end());

    // Resetting the hub drops its references, and only `kept` holds the list after that; clearing
    // `kept` frees it.
    hub.state.reset();
    EXPECT_FALSE(list.expired());
    kept.clear();
    EXPECT_TRUE(list.expired());
}
