/*
 * Exercises the hub's watch-root handling and review polling through a test hub. It covers roots
 * shared with other programs through a watch-list file in the support folder, roots added by hand,
 * the start of polling, and the drain of the review notify queue. Each test builds a fresh
 * hubtest::Hub, sets the starting QEV configuration with configure, and only then calls make to
 * get the AppState it drives. Drains and refreshes finish on other threads, so results are awaited
 * with waitUntil instead of being read at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "qevkit/foundation/settings/shared_watch_list.h"
#include "qevkit/review/eventbus/qev_event_bus.h"
#include "support/hub/hub_test_support.h"
#include "vantorel/services/reviews/review_polling_service.h"
#include "vantorel/services/reviews/review_refresh_service.h"
#include "vantorel/services/reviews/watch_root_service.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace {

using hubtest::waitUntil;
using Roots = std::vector<std::string>;

// Each call builds a fresh handle on the same file, so a test can save and load through it as
// another program would while the hub holds its own.
qevkit::SharedWatchList sharedList() {
    const auto& env = testsupport::TestEnv::current();
    return qevkit::SharedWatchList::inSupportFolder(env.paths.supportFolder, env.home);
}

TEST(SharedWatchListTest, ARootAnotherProgramAddedIsAdoptedSavedAndWrittenBack) {
    hubtest::Hub hub;
    ASSERT_TRUE(sharedList().save({"/w/a", "/w/b"}));
    hub.configure([](qevkit::QevConfig& c) { c.watchRoots = {"/w/a"}; });
    auto& state = hub.make();
    // Publishing starts only here; make alone does not merge the file into the configuration.
    state.startPublishingSharedWatchList();
    // The file's extra root B is adopted into the live configuration, the saved config and the
    // file, in sorted order.
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (Roots{"/w/a", "/w/b"}));
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, (Roots{"/w/a", "/w/b"}));
    EXPECT_EQ(sharedList().load(), (Roots{"/w/a", "/w/b"}));
    EXPECT_FALSE(state.configuration().sharedWatchListError());

    // Another program adds C; the user removes B here: the file keeps C.
    ASSERT_TRUE(sharedList().save({"/w/a", "/w/b", "/w/c"}));
    auto config = state.configuration().qevConfig();
    config.watchRoots = {"/w/a"};
    // Setting the configuration writes the list back: B is dropped as a local removal, while C,
    // added to the file after the last merge, survives.
    state.configuration().setQevConfig(config);
    EXPECT_EQ(sharedList().load(), (Roots{"/w/a", "/w/c"}));
}

TEST(SharedWatchListTest, AnUnreadableFileIsNeverOverwritten) {
    hubtest::Hub hub;
    std::string path = sharedList().path();
    testsupport::writeFile(path, "{ not json");
    hub.configure([](qevkit::QevConfig& c) { c.watchRoots = {"/w/a"}; });
    auto& state = hub.make();
    state.startPublishingSharedWatchList();
    ASSERT_TRUE(state.configuration().sharedWatchListError());
    EXPECT_FALSE(state.watchRoots().publishesSharedWatchList());
    state.addQevWatchRoot("/w/z");
    EXPECT_EQ(testsupport::readFile(path), "{ not json");
}

TEST(SharedWatchListTest, AddingAFolderSortsSavesAndRefreshesOnce) {
    hubtest::Hub hub;
    hub.configure([](qevkit::QevConfig& c) { c.watchRoots = {"/w/b"}; });
    auto& state = hub.make();
    // The trailing slash is trimmed, and the new root is sorted ahead of the existing one.
    state.addQevWatchRoot("/w/a/");
    EXPECT_EQ(state.configuration().qevConfig().watchRoots, (Roots{"/w/a", "/w/b"}));
    EXPECT_EQ(hub.configService->loadConfig().watchRoots, (Roots{"/w/a", "/w/b"}));
    EXPECT_EQ(state.reviewRefresh().refreshesStarted(), 1u);
    state.addQevWatchRoot("~/../../w/a");  // the same folder under another form
    // A root already held starts no refresh, so the count stays at one.
    EXPECT_EQ(state.reviewRefresh().refreshesStarted(), 1u);
}

TEST(ReviewPollingTest, ANewRecordFileReachesTheScreensThroughTheBus) {
    hubtest::Hub hub;
    std::string alpha = hubtest::makeRoot("alpha");
    // bare is a plain empty folder made without makeRoot, so polling must cope with a root that
    // holds no records.
    std::string bare = testsupport::TestEnv::current().root + "/bare";
    std::filesystem::create_directories(bare);
    hub.configure([&](qevkit::QevConfig& c) { c.watchRoots = {alpha, bare}; });
    auto& state = hub.make();
    state.startQevPolling();
    // A second start must not spawn a second poller or refresh; the wait below asks for exactly
    // one refresh started.
    state.startQevPolling();
    EXPECT_TRUE(state.reviewPolling().polling());
    EXPECT_TRUE(state.reviewPolling().notifyDrainRunning());
    ASSERT_TRUE(
        waitUntil([&] { return state.reviewRefresh().refreshesStarted() == 1 && !state.reviewRefresh().inFlight(); }));
    // The record is written only after the first refresh settles, so the new review can arrive
    // only through the polling bus, which the last check shows processed an event.
    hubtest::writeRecord(alpha, {.id = "qev_new"});
    ASSERT_TRUE(waitUntil([&] { return state.reviews().qevReviews().size() == 1; }));
    EXPECT_GE(state.reviewPolling().qevEventBus().eventsProcessed(), 1);
}

TEST(ReviewPollingTest, TheDrainCapsTheHandledKeysAndStampsWhenItHandledADrop) {
    hubtest::Hub hub;
    int drained = 0;
    auto& state = hub.make([&](vantorel::HubContext& c) {
        // The stub neighbour reports 0 on its first call and 1 on every later one, so the two
        // drains below differ only in that result.
        c.neighbours.drainReviewNotifyQueue = [&](bool, const qevkit::QevConfig&) { return drained++ == 0 ? 0 : 1; };
    });
    // The drain must empty this set of 801 alerted keys whatever the neighbour returns.
    for (int i = 0; i < 801; ++i) state.alerts().qevAlertedIds().insert("k" + std::to_string(i));
    bool done = false;
    state.reviewPolling().drainQevNotifyQueue(false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(state.alerts().qevAlertedIds().empty());
    // The first drain returned 0, so no refresh time is stamped; the second returns 1 and stamps
    // it.
    EXPECT_FALSE(state.activity().lastRefresh().has_value());
    done = false;
    state.reviewPolling().drainQevNotifyQueue(false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(state.activity().lastRefresh().has_value());
}

TEST(ReviewPollingTest, TheRefreshsOwnDrainRunsOffTheGuiThreadAndCapsTheHandledKeys) {
    hubtest::Hub hub;
    // It is atomic because the stub writes it from the drain's thread while the test thread reads
    // it.
    std::atomic<QThread*> drainedOn = nullptr;
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.neighbours.drainReviewNotifyQueue = [&](bool, const qevkit::QevConfig&) {
            drainedOn = QThread::currentThread();
            return 0;
        };
    });
    for (int i = 0; i < 801; ++i) state.alerts().qevAlertedIds().insert("k" + std::to_string(i));
    bool done = false;
    state.refreshQev([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done && drainedOn.load() != nullptr; }));
    // Clearing the keys may land after done fires, so it gets its own wait with a longer
    // five-second limit.
    ASSERT_TRUE(waitUntil([&] { return state.alerts().qevAlertedIds().empty(); }, std::chrono::seconds(5)));
    // The drain ran on a thread other than the test's own thread.
    EXPECT_NE(drainedOn.load(), QThread::currentThread());
}

}  // namespace
