/*
 * Checks ManualScheduler driven by a shared ManualClock, where time moves only through advance.
 * runDue and advance return how many tasks ran, and posting, cancelling and tasks that post
 * further tasks all follow the manual clock.
 */
#include "qevkit/foundation/core/scheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qevkit;
using namespace std::chrono_literals;

TEST(ManualScheduler, RunsTasksInDueOrderAsTimeAdvances) {
    auto clock = std::make_shared<ManualClock>();
    ManualScheduler s(clock);
    std::vector<int> order;
    s.postAfter(500ms, [&] { order.push_back(2); });
    s.post([&] { order.push_back(1); });
    const auto cancelled = s.postAfter(100ms, [&] { order.push_back(99); });
    s.cancel(cancelled);
    // The posted task is due at once and the cancelled one never runs, so exactly one task runs
    // before time moves.
    EXPECT_EQ(s.runDue(), 1u);
    EXPECT_EQ(s.advance(499ms), 0u);
    EXPECT_EQ(s.advance(1ms), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ManualScheduler, TaskPostedByATaskRunsWhenItFallsDueWithinTheSameAdvance) {
    auto clock = std::make_shared<ManualClock>();
    ManualScheduler s(clock);
    std::vector<TimePoint> ranAt;
    const auto start = clock->now();
    s.postAfter(100ms, [&] {
        ranAt.push_back(clock->now());
        s.postAfter(100ms, [&] { ranAt.push_back(clock->now()); });
    });
    // The inner task, due at 200 ms, still runs inside this one advance. While each task runs, the
    // clock reads that task's due time, not the end of the advance.
    s.advance(1s);
    ASSERT_EQ(ranAt.size(), 2u);
    EXPECT_EQ(ranAt[0] - start, 100ms);
    EXPECT_EQ(ranAt[1] - start, 200ms);
    EXPECT_EQ(clock->now() - start, 1s);
}
