/*
 * Checks that VaultCompileScheduler runs one compile at a time and reports the outcome of each
 * run, including a failed one. SchedulerGate is used as the compile function, so the test can hold
 * the first run inside the compile, send more requests, and then release it. Requests that arrive
 * during a compile are folded into a single follow-up run that uses the newest input. idle() lets
 * the test wait until the scheduler has nothing left to do, and runs() and the report callback
 * count the compiles that actually happened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "qevkit/vault/schedule/vault_compile_scheduler.h"
#include "support/test_env.h"
#include "support/vault/vault_fixture.h"

namespace {

using qevkit::VaultCompileScheduler;

// A compile that waits at its gate until the test opens it, and notes which
// input (by its time) it compiled.
struct SchedulerGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int entered = 0;
    std::vector<long long> compiled;

    VaultCompileScheduler::Outcome compile(const qevkit::VaultInput& input) {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        // Every compile blocks here until release(). The notify just above wakes waitEntered
        // first, so the test knows a compile is under way before it sends more requests.
        changed.wait(lock, [this] { return open; });
        // The second argument given to vaulttest::input comes back here as whole seconds, which
        // the expected {1, 4} relies on.
        compiled.push_back(std::chrono::duration_cast<std::chrono::seconds>(input.now.time_since_epoch()).count());
        return qevkit::VaultCompileResult{};
    }
    void waitEntered(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered >= n; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(VaultSchedulerTest, RequestsDuringACompileFoldIntoOneWithTheNewestInput) {
    SchedulerGate gate;
    std::atomic<int> reports = 0;
    VaultCompileScheduler scheduler([&](const qevkit::VaultInput& in) { return gate.compile(in); },
                                    [&](const VaultCompileScheduler::Outcome&) { ++reports; });
    scheduler.request(vaulttest::input({}, 1));
    gate.waitEntered(1);
    scheduler.request(vaulttest::input({}, 2));
    scheduler.request(vaulttest::input({}, 3));
    scheduler.request(vaulttest::input({}, 4));
    gate.release();
    scheduler.idle();
    // Input 1 was taken before the gate opened, and 4 replaced 2 and 3 while it waited, so exactly
    // two compiles ran and two reports came.
    EXPECT_EQ(gate.compiled, (std::vector<long long>{1, 4}));
    EXPECT_EQ(scheduler.runs(), 2);
    EXPECT_EQ(reports, 2);
}

TEST(VaultSchedulerTest, AFailedCompileIsReportedAndTheSchedulerGoesOn) {
    std::vector<std::string> seen;
    std::mutex mutex;
    const std::string guarded = testsupport::TestEnv::current().root + "/guarded";
    VaultCompileScheduler scheduler(qevkit::VaultCompiler(guarded, guarded), [&](const auto& outcome) {
        // seen is only touched under the mutex because the report is written from the scheduler's
        // side, not the test thread.
        std::lock_guard lock(mutex);
        seen.push_back(outcome ? "ok" : outcome.error().description());
    });
    scheduler.idle();  // nothing requested yet: returns at once
    scheduler.request(vaulttest::input({}));
    scheduler.idle();
    ASSERT_EQ(seen.size(), 1u);
    // The compile into the guarded path ends in an error, yet it is still reported once and
    // counted as a run.
    EXPECT_NE(seen[0].find("was not written: Operation not permitted"), std::string::npos);
    EXPECT_EQ(scheduler.runs(), 1);
}

}  // namespace
