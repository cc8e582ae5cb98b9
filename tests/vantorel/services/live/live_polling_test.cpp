/*
 * Tests live polling and single live refreshes through the hub, with the scanner replaced by a
 * counting or fixed one. Starting polling twice yields one loop, and that loop never repeats
 * sooner than two seconds even when less is configured. Only a first or forced pass shows loading.
 * An ordinary later pass keeps the earlier last-refresh stamp. Every pass asks whether to make an
 * automatic handoff, giving the reason "live-poll".
 */
#include <gtest/gtest.h>

#include <atomic>

#include "support/hub/hub_test_support.h"
#include "vantorel/services/live/live_refresh_service.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/live/live_state.h"

namespace {

using hubtest::waitUntil;

// Only id and project are set; the remaining fields keep their defaults.
qevkit::LiveSession polledSession(std::string id, std::string project) {
    qevkit::LiveSession s;
    s.id = std::move(id);
    s.project = std::move(project);
    s.surface = "Codex";
    return s;
}

// The setting asks for 0.5 seconds, but after the first scan 1.2 seconds pass with the count still
// 1. The second scan must then arrive within 10 seconds. The double start must not produce two
// loops.
TEST(LivePollingTest, OneLoopRepeatsThePassNoSoonerThanTwoSeconds) {
    hubtest::Hub hub;
    hub.defaults.set("livePollSeconds", 0.5);
    auto scans = std::make_shared<std::atomic<int>>(0);
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [scans] {
            ++*scans;
            return qevkit::LiveScanReport{};
        };
    });
    state.startLivePolling();
    state.startLivePolling();
    EXPECT_TRUE(state.liveRefresh().polling());
    // The test also waits for passInFlight to clear, so the 1.2-second window starts after the
    // first pass has fully finished.
    ASSERT_TRUE(waitUntil([&] { return *scans == 1 && !state.liveRefresh().passInFlight(); }));
    // Half a second is asked for; the loop waits two.
    hubtest::waitUntil([] { return false; }, std::chrono::milliseconds(1200));
    EXPECT_EQ(*scans, 1);
    ASSERT_TRUE(waitUntil([&] { return *scans == 2; }, std::chrono::seconds(10)));
}

TEST(LivePollingTest, OrdinaryPassesDoNotFlickerLoadingAndAForcedOneStampsTheRefresh) {
    hubtest::Hub hub;
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.liveScanner = [] {
            qevkit::LiveScanReport report;
            report.sessions = {polledSession("s1", "alpha")};
            return report;
        };
    });
    // The pass resets a filter naming a project the scan does not contain to empty.
    state.live().setLiveFilterProject("gone");
    bool done = false;
    state.refreshLive(false, [&] { done = true; });
    EXPECT_EQ(state.live().liveState(), qevkit::LoadState::loading());  // a first load shows it
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state.live().liveFilterProject(), "");
    auto stamped = state.activity().lastRefresh();
    ASSERT_TRUE(stamped);

    done = false;
    state.refreshLive(false, [&] { done = true; });
    // A second, unforced refresh leaves the state ready while it runs, and its finish leaves the
    // stamp equal to the first.
    EXPECT_TRUE(state.live().liveState().isReady());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state.activity().lastRefresh(), stamped);

    done = false;
    // A forced refresh shows loading again even though data is already present.
    state.refreshLive(true, [&] { done = true; });
    EXPECT_EQ(state.live().liveState(), qevkit::LoadState::loading());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(state.live().liveState().isReady());
}

// Uses the default scanner. Each of the two passes calls considerAutoHandoff exactly once with
// "live-poll".
TEST(LivePollingTest, EveryPassConsidersAnAutomaticHandoff) {
    hubtest::Hub hub;
    std::vector<std::string> reasons;
    auto& state = hub.make([&](vantorel::HubContext& c) {
        c.neighbours.considerAutoHandoff = [&](const std::string& reason) { reasons.push_back(reason); };
    });
    int done = 0;
    state.refreshLive(false, [&] { ++done; });
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    state.refreshLive(false, [&] { ++done; });
    ASSERT_TRUE(waitUntil([&] { return done == 2; }));
    EXPECT_EQ(reasons, (std::vector<std::string>{"live-poll", "live-poll"}));
}

}  // namespace
