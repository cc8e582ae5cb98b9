/*
 * Runs a review refresh loop on a manual clock and scheduler to check its timing: start queues one
 * immediate refresh, file signals within a short window fold into one refresh, a slow loop
 * refreshes only when the bus event counter stayed still for a period, and other bus events
 * refresh at once. The rig counts refreshes through the callbacks it hands the driver and records
 * the ids passed to the lifecycle callback.
 */
#include <gtest/gtest.h>

#include "qevkit/review/refresh/review_polling_driver.h"

namespace {

using namespace std::chrono_literals;
using qevkit::QevEventType;

// Members are built in declaration order, so the driver comes last and its callbacks capture this
// only after the fields they touch exist.
struct PollingRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    int refreshes = 0;
    std::int64_t events = 0;
    std::vector<std::string> lifecycles;
    // Callbacks in order: the refresh, the current bus event count read by the slow loop, and a
    // sink given a finding id with its two lifecycle states.
    qevkit::ReviewPollingDriver driver{scheduler,
                                       {[this] { ++refreshes; }, [this] { return events; },
                                        [this](const std::string& id, qevkit::FindingLifecycle,
                                               qevkit::FindingLifecycle) { lifecycles.push_back(id); }}};
};

// Ten signals 50 ms apart span 500 ms; the refresh fires 750 ms after the first one, so later
// signals do not push it back, and nothing more follows in the next five seconds.
TEST(ReviewPollingDriverTest, TenRecordFileSignalsWithinTheDelayGiveExactlyOneRefresh) {
    PollingRig rig;
    rig.driver.start();
    rig.scheduler.runDue();
    ASSERT_EQ(rig.refreshes, 1);  // the immediate one
    for (int i = 0; i < 10; ++i) {
        rig.driver.handle(QevEventType::scanCompleted("fs:qev_" + std::to_string(i) + ".json", 1));
        rig.scheduler.advance(50ms);
    }
    EXPECT_TRUE(rig.driver.fileSignalPending());
    EXPECT_EQ(rig.refreshes, 1);
    rig.scheduler.advance(250ms);  // 0.75 s after the first signal
    EXPECT_EQ(rig.refreshes, 2);
    EXPECT_FALSE(rig.driver.fileSignalPending());
    rig.scheduler.advance(5s);
    EXPECT_EQ(rig.refreshes, 2);
}

// A signal after a folded refresh has run opens a fresh window: the immediate refresh plus two
// separate 750 ms windows make 3.
TEST(ReviewPollingDriverTest, ASignalAfterTheFoldedRefreshSchedulesTheNext) {
    PollingRig rig;
    rig.driver.start();
    rig.scheduler.runDue();
    rig.driver.fileSignal();
    rig.scheduler.advance(750ms);
    rig.driver.fileSignal();
    rig.scheduler.advance(750ms);
    EXPECT_EQ(rig.refreshes, 3);
}

// Signals before start are dropped, not held until the loop starts.
TEST(ReviewPollingDriverTest, AFileSignalBeforeTheLoopStartedDoesNothing) {
    PollingRig rig;
    rig.driver.fileSignal();
    EXPECT_FALSE(rig.driver.fileSignalPending());
    rig.scheduler.advance(2s);
    EXPECT_EQ(rig.refreshes, 0);
}

// Periods are 300 s; raising events to 4 makes the counter differ from the last period's reading,
// so that period skips its refresh, and the next one, with no further change, refreshes.
TEST(ReviewPollingDriverTest, TheSlowLoopRefreshesOnlyAfterASilentPeriod) {
    PollingRig rig;
    rig.driver.start();
    rig.scheduler.runDue();
    ASSERT_EQ(rig.refreshes, 1);
    rig.scheduler.advance(300s);  // silent: refresh
    EXPECT_EQ(rig.refreshes, 2);
    rig.events = 4;  // the bus was live in the next period
    rig.scheduler.advance(300s);
    EXPECT_EQ(rig.refreshes, 2);
    rig.scheduler.advance(300s);  // silent again
    EXPECT_EQ(rig.refreshes, 3);
}

// start reports whether it started; the second call adds neither a second immediate refresh nor a
// second slow loop, as one refresh per 300 s period shows.
TEST(ReviewPollingDriverTest, ASecondStartStartsNothing) {
    PollingRig rig;
    EXPECT_TRUE(rig.driver.start());
    EXPECT_FALSE(rig.driver.start());
    rig.scheduler.runDue();
    EXPECT_EQ(rig.refreshes, 1);
    rig.scheduler.advance(300s);
    EXPECT_EQ(rig.refreshes, 2);
}

// Without start, three of the first four events refresh; both lifecycle events refresh too, but
// only F13 is recorded, since its states are upper case while "acknowledged" in lower case is not
// taken as a state.
TEST(ReviewPollingDriverTest, EventsOtherThanFileSignalsRefreshAtOnceAndLifecyclesAreRecordedWhenBothStatesParse) {
    PollingRig rig;
    rig.driver.handle(QevEventType::findingCreated("F1", "HIGH", "p"));
    rig.driver.handle(QevEventType::postureChanged(100, 90, std::nullopt));
    rig.driver.handle(QevEventType::projectAdded("p"));
    rig.driver.handle(QevEventType::scanCompleted("manual", 3));
    EXPECT_EQ(rig.refreshes, 3);
    rig.driver.handle(QevEventType::findingLifecycle("F12", "CREATED", "acknowledged"));
    rig.driver.handle(QevEventType::findingLifecycle("F13", "CREATED", "ACKNOWLEDGED"));
    EXPECT_EQ(rig.refreshes, 5);
    EXPECT_EQ(rig.lifecycles, std::vector<std::string>{"F13"});
}

}  // namespace
