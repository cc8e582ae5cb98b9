/*
 * Tests AccountsSpendModel, which reads spend snapshots through a fetcher off the test thread and
 * keeps the latest snapshot, the time of the latest reading and a loading flag, all timed by a
 * ManualClock the test moves by hand. HeldReadings stands in for the fetcher: each reading counts
 * itself and blocks until the test queues an answer. A test can therefore hold a reading in flight
 * or, by answering first, let it finish at once. The tests cover one reading at a time, replacing
 * the snapshot only when its content changes, the five-minute staleness rule, the glance chip's
 * age and the timeline switch. A last test checks that the usage tool page is unset in test
 * builds.
 */
#include "vantorel/services/spend/accounts_spend_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "support/qt_wait.h"
#include "vantorel/services/spend/usage_tool_page.h"

namespace {

using qevkit::SpendSnapshot;
using testsupport::waitUntil;
using vantorel::AccountsSpendModel;

// A fetcher the test answers by hand: each reading waits for its snapshot.
class HeldReadings {
public:
    // The fetcher runs on the model's reading thread; it bumps started_ and notifies before it
    // waits, so started() already counts a reading that is blocked.
    AccountsSpendModel::Fetcher fetcher() {
        return [this] {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.notify_all();
            // It blocks until answer() queues a snapshot; answers are taken oldest first.
            changed_.wait(lock, [&] { return !answers_.empty(); });
            SpendSnapshot next = answers_.front();
            answers_.erase(answers_.begin());
            return next;
        };
    }
    // An answer queued while no reading waits is kept for the next one.
    void answer(SpendSnapshot snapshot) {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(snapshot));
        changed_.notify_all();
    }
    int started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    // It is mutable so the const started() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<SpendSnapshot> answers_;
    int started_ = 0;
};

// Builds one provider with only a primary window at the given percent.
qevkit::CodexBarProvider spendProvider(double percent) {
    qevkit::CodexBarProvider p;
    p.provider = "codex";
    p.primary = qevkit::CodexBarWindow{std::nullopt, percent, std::nullopt};
    return p;
}

// Runs one reading answered with `next` and waits for it to land.
void readOnce(AccountsSpendModel& model, HeldReadings& readings, SpendSnapshot next) {
    // The answer is queued before fetch, so the reading never blocks.
    readings.answer(std::move(next));
    model.fetch();
    ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
}

TEST(AccountsSpendModel, OneReadingAtATime) {
    qevkit::ManualClock clock;
    HeldReadings readings;
    AccountsSpendModel model(readings.fetcher(), clock);
    int loadingChanges = 0;
    QObject::connect(&model, &AccountsSpendModel::loadingChanged, [&] { ++loadingChanges; });
    model.fetch();
    EXPECT_TRUE(model.loading());
    // A second fetch while loading starts no reading; started stays at 1 after the answer.
    model.fetch();
    ASSERT_TRUE(waitUntil([&] { return readings.started() == 1; }));
    readings.answer(SpendSnapshot::notInstalled());
    ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    EXPECT_EQ(readings.started(), 1);
    // There are two changes: on when the first fetch starts, off when it lands.
    EXPECT_EQ(loadingChanges, 2);
    EXPECT_EQ(model.snapshot(), SpendSnapshot::notInstalled());
    EXPECT_EQ(model.fetchedAt(), clock.now());
}

TEST(AccountsSpendModel, ASnapshotIsReplacedOnlyWhenItsContentChanges) {
    qevkit::ManualClock clock;
    HeldReadings readings;
    AccountsSpendModel model(readings.fetcher(), clock);
    int snapshotChanges = 0;
    QObject::connect(&model, &AccountsSpendModel::snapshotChanged, [&] { ++snapshotChanges; });
    const auto first = SpendSnapshot::loaded({spendProvider(10)}, clock.now());
    struct Step {
        SpendSnapshot next;
        int changes;  // after the step
        SpendSnapshot held;
    };
    const auto later = clock.now() + std::chrono::seconds(120);
    // Each step gives the answer, the snapshotChanged count after it, and the snapshot held.
    const std::vector<Step> steps = {
        {first, 1, first},
        // The same providers read later: the older time stays.
        {SpendSnapshot::loaded({spendProvider(10)}, later), 1, first},
        {SpendSnapshot::loaded({spendProvider(90)}, later), 2, SpendSnapshot::loaded({spendProvider(90)}, later)},
        {SpendSnapshot::failed("it couldn't be started"), 3, SpendSnapshot::failed("it couldn't be started")},
        {SpendSnapshot::notInstalled(), 4, SpendSnapshot::notInstalled()},
        {SpendSnapshot::notInstalled(), 4, SpendSnapshot::notInstalled()},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The clock moves 30 s each step, so fetchedAt follows every reading even when the
        // snapshot is kept.
        clock.advance(std::chrono::seconds(30));
        readOnce(model, readings, steps[i].next);
        EXPECT_EQ(snapshotChanges, steps[i].changes) << i;
        EXPECT_EQ(model.snapshot(), steps[i].held) << i;
        EXPECT_EQ(model.fetchedAt(), clock.now()) << i;
    }
}

TEST(AccountsSpendModel, LoadIfStaleReadsAgainOnlyPastFiveMinutesOfALoadedReading) {
    qevkit::ManualClock clock;
    HeldReadings readings;
    AccountsSpendModel model(readings.fetcher(), clock);
    readOnce(model, readings, SpendSnapshot::loaded({spendProvider(10)}, clock.now()));
    const auto readAt = *model.fetchedAt();
    // A loaded reading 299 s old is not stale.
    model.loadIfStale(readAt + std::chrono::seconds(299));
    EXPECT_FALSE(model.loading());
    // A time before the reading is not stale either.
    model.loadIfStale(readAt - std::chrono::seconds(5));
    EXPECT_FALSE(model.loading());
    clock.advance(std::chrono::seconds(299));
    model.loadIfStale();
    EXPECT_FALSE(model.loading());
    // The answer is queued first so that the reading started at 300 s completes without blocking.
    readings.answer(SpendSnapshot::failed("x"));
    // Exactly 300 s counts as stale, so the limit is inclusive.
    model.loadIfStale(readAt + std::chrono::seconds(300));
    EXPECT_TRUE(model.loading());
    ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    EXPECT_EQ(readings.started(), 2);
    // A failed reading is read again every time.
    readings.answer(SpendSnapshot::failed("x"));
    // The default time is the clock's, still 299 s after the reading, but a failed snapshot
    // reloads anyway.
    model.loadIfStale();
    EXPECT_TRUE(model.loading());
    ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    EXPECT_EQ(readings.started(), 3);
}

TEST(AccountsSpendModel, TheChipAgesFromTheLatestReadingAndTheTimelineRunsOnlyWhenStarted) {
    qevkit::ManualClock clock;
    HeldReadings readings;
    AccountsSpendModel model(readings.fetcher(), clock);
    // Before any reading, the chip says not read.
    EXPECT_EQ(model.chip().text, "not read");
    readOnce(model, readings, SpendSnapshot::loaded({spendProvider(10)}, clock.now()));
    clock.advance(std::chrono::seconds(3000));
    // The content is the same, so the snapshot keeps its first time while fetchedAt moves.
    readOnce(model, readings, SpendSnapshot::loaded({spendProvider(10)}, clock.now()));
    clock.advance(std::chrono::seconds(3000));
    // The snapshot's own time is 6,000 s old, the latest reading 3,000 s.
    EXPECT_EQ(model.chip().text, "clear");
    EXPECT_EQ(model.chip().tone, qevkit::SpendGlanceTone::ok);
    // The timeline runs only between startTimeline and stopTimeline, not after readings.
    EXPECT_FALSE(model.timelineRunning());
    model.startTimeline();
    EXPECT_TRUE(model.timelineRunning());
    model.stopTimeline();
    EXPECT_FALSE(model.timelineRunning());
}

}  // namespace

namespace {

// usageToolPage gives nullopt when the build names no page.
TEST(UsageToolPage, NoneUnlessTheBuildNamesOne) {
    // Test builds name none.
    EXPECT_EQ(vantorel::usageToolPage(), std::nullopt);
}

}  // namespace
