// The team vault's summary read on the worker pool: the keyring is asked off
// the GUI thread, and when two reads overlap the newest one's answer stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <mutex>
#include <thread>

#include "support/hub/hub_test_support.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/team/team_state.h"

TEST(VaultSummaryOnPool, TheKeyringIsReadOffTheGuiThreadAndTheNewestReadStands) {
    hubtest::Hub hub;
    std::atomic<int> reads{0};
    std::atomic<bool> onGuiThread{false};
    std::mutex gate;
    std::unique_lock first(gate);
    const std::thread::id gui = std::this_thread::get_id();
    vantorel::AppState& state = hub.make([&](vantorel::HubContext& context) {
        context.neighbours.exports.readTeamVault = [&](const std::string&) {
            const int n = ++reads;
            if (std::this_thread::get_id() == gui) onGuiThread = true;
            // The first read answers only after the second has.
            if (n == 1) std::lock_guard wait(gate);
            qevkit::TeamVaultRead read;
            read.failure = qevkit::TeamVaultRead::Failure{n == 1 ? -1 : -2};
            return read;
        };
    });
    state.refreshVaultSummaryOnPool();
    ASSERT_TRUE(hubtest::waitUntil([&] { return reads == 1; }));
    state.refreshVaultSummaryOnPool();
    ASSERT_TRUE(hubtest::waitUntil([&] { return state.team().vaultUnreadable() == -2; }));
    first.unlock();
    state.workers().waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(state.team().vaultUnreadable(), -2);
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(onGuiThread);
}
