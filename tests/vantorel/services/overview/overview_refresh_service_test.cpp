/*
 * Tests OverviewRefreshService, which runs project discovery on a WorkerPool and puts the outcome
 * into OverviewState as one snapshot. The first test uses real discovery over a temporary home.
 * The second injects its own discover and waiting functions to show that a later refresh
 * supersedes one still running, and that refreshIfRootsChanged starts a run only when the roots
 * differ.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "support/test_env.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/overview/overview_state.h"

namespace {

// Polls done, pumping the Qt event loop for up to 10 ms between checks so work handed back to this
// thread can run. Returns false after 20 s.
bool overviewWaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// src/app has a .git directory and is expected among the discovered projects. src/stored holds a
// findings record, so it is listed as waiting. The watched root "gone" does not exist, so it is
// reported missing and never discovered.
TEST(OverviewRefreshServiceTest, DiscoversOnThePoolAndReplacesTheSnapshotWhole) {
    const std::string home = testsupport::TestEnv::current().home;
    std::filesystem::create_directories(home + "/src/app/.git");
    std::filesystem::create_directories(home + "/src/stored/.qev/findings");
    testsupport::writeFile(home + "/src/stored/.qev/findings/qev_1.json", "{}");
    vantorel::OverviewState state;
    vantorel::WorkerPool pool(2);
    // The discover and waiting functions are left empty, and the real discovery runs, as the
    // results below show.
    vantorel::OverviewRefreshService service({state, pool, home, {}, {}});
    EXPECT_FALSE(state.snapshot().discoveryRan);
    service.refresh({home + "/gone"});
    ASSERT_TRUE(overviewWaitUntil([&] { return state.snapshot().discoveryRan; }));
    const auto& snapshot = state.snapshot();
    EXPECT_EQ(snapshot.missingWatched, std::vector<std::string>{home + "/gone"});
    EXPECT_EQ(snapshot.recordsWaiting, std::set<std::string>{home + "/src/stored"});
    std::set<std::string> roots;
    for (const auto& p : snapshot.discovered) roots.insert(p.root);
    EXPECT_TRUE(roots.contains(home + "/src/app"));
    EXPECT_FALSE(roots.contains(home + "/gone"));
}

TEST(OverviewRefreshServiceTest, ANewerRefreshSupersedesAnOlderOne) {
    vantorel::OverviewState state;
    vantorel::WorkerPool pool(2);
    std::atomic<bool> release{false};
    std::atomic<int> listings{0};
    // The run for {"/old"} spins until release is set, so the later {"/new"} run finishes first.
    auto discover = [&](const std::string&, const std::vector<std::string>& roots) {
        qevkit::DiscoveryResult result;
        if (roots == std::vector<std::string>{"/old"})
            while (!release.load()) QThread::msleep(1);
        for (const auto& root : roots) result.projects.push_back({root, "p", true, true});
        return result;
    };
    auto waiting = [&](const std::vector<qevkit::DiscoveredProject>&) {
        ++listings;
        return std::set<std::string>{};
    };
    vantorel::OverviewRefreshService service({state, pool, "/home/dev", discover, waiting});
    int changes = 0;
    QObject::connect(&state, &vantorel::OverviewState::snapshotChanged, [&] { ++changes; });
    service.refresh({"/old"});
    service.refresh({"/new"});
    // The snapshot comes from the /new run while the /old run is still blocked.
    ASSERT_TRUE(overviewWaitUntil([&] { return state.snapshot().discoveryRan; }));
    // The released /old run must not replace the snapshot: changes stays at 1.
    release = true;
    ASSERT_TRUE(overviewWaitUntil([&] { return !service.running(); }));
    ASSERT_EQ(state.snapshot().discovered.size(), 1u);
    EXPECT_EQ(state.snapshot().discovered[0].root, "/new");
    EXPECT_EQ(changes, 1);
    // The superseded run stopped before listing the stores.
    EXPECT_EQ(listings.load(), 1);

    // Only a change of the roots starts another discovery.
    service.refreshIfRootsChanged({"/new"});
    // Two runs so far (/old and /new); the same roots start none.
    EXPECT_EQ(service.started(), 2);
    service.refreshIfRootsChanged({"/new", "/other"});
    EXPECT_EQ(service.started(), 3);
    // Waits for the third run to finish before the test ends.
    ASSERT_TRUE(overviewWaitUntil([&] { return !service.running(); }));
}

}  // namespace
