/*
 * Exercises QevEventBus through BusRig: a batched lane that drains half a second after its first
 * event, with a window that doubles while the queue is long; an immediate lane for urgent
 * findings, lifecycle and posture events; duplicate fingerprints that last 72 hours; a health
 * check; a posture score fed by finding severities; subscribers held weakly and keyed by id; and
 * folder watches that turn new record files into scan events. Time moves only through the manual
 * clock and scheduler, so each boundary is checked to the millisecond.
 */
#include <gtest/gtest.h>

#include "bus_fixture.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using bustest::BusRig;
using bustest::Received;
using qevkit::FindingLifecycle;
using qevkit::QevEventLane;
using qevkit::QevEventType;
using Audit = qevkit::QevLifecycleAuditEntry;

namespace {

// A MED finding in project "p" with an id of its own per number; MED goes to the batched lane.
QevEventType med(int i) { return QevEventType::findingCreated("F" + std::to_string(i), "MED", "p"); }

TEST(EventBus, BatchDrainsOnceHalfASecondAfterItsFirstEvent) {
    BusRig rig;
    EXPECT_TRUE(rig.bus->publish(med(1)));
    rig.advance(300ms);
    // The timer set by the first event at 0 ms keeps its 500 ms deadline; at 300 ms, 200 ms
    // remain.
    EXPECT_TRUE(rig.bus->publish(QevEventType::projectAdded("p")));  // joins, does not restart
    EXPECT_TRUE(rig.bus->publish(QevEventType::scanCompleted("nightly", 3)));
    EXPECT_EQ(rig.bus->queueDepth(), 3);
    rig.advance(199ms);
    EXPECT_TRUE(rig.recorder->received.empty());

    rig.advance(1ms);
    const std::vector<Received> expected = {{med(1), QevEventLane::batched},
                                            {QevEventType::projectAdded("p"), QevEventLane::batched},
                                            {QevEventType::scanCompleted("nightly", 3), QevEventLane::batched}};
    EXPECT_EQ(rig.recorder->received, expected);
    EXPECT_EQ(rig.bus->queueDepth(), 0);
    EXPECT_EQ(rig.bus->eventsProcessed(), 3);
    EXPECT_EQ(rig.bus->lastEventAt(), rig.clock->now());
    // Three deliveries give 0.3 per second and one later gives 0.1, which fits a ten-second
    // window.
    EXPECT_EQ(rig.bus->eventsPerSecond(), 0.3);
    // The scan's scope keeps its publish time, 300 ms, which is 200 ms before the drain.
    EXPECT_EQ(rig.bus->scopeLastRun().at("nightly"), rig.clock->now() - 200ms);
    EXPECT_EQ(rig.scheduler.pending(), 0u);  // no timer without a batch

    // The rate keeps its value until the next delivery, which trims the window.
    rig.advance(20s);
    EXPECT_EQ(rig.bus->eventsPerSecond(), 0.3);
    // HIGH is delivered at once, and that delivery drops the three old events from the rate.
    rig.bus->publish(QevEventType::findingCreated("H", "HIGH", "p"));
    EXPECT_EQ(rig.bus->eventsPerSecond(), 0.1);
}

TEST(EventBus, WindowDoublesWhileMoreThan500WaitAndResetsAfterTheDrain) {
    BusRig rig;
    for (int i = 0; i < 500; ++i) rig.bus->publish(med(i));
    EXPECT_EQ(rig.bus->currentBatchWindowMs(), 500);

    rig.advance(100ms);
    // The 501st event doubles the window and restarts the timer from now, so the drain moves to
    // 1,100 ms.
    rig.bus->publish(med(500));  // 501 waiting: 1,000 ms from now
    EXPECT_EQ(rig.bus->currentBatchWindowMs(), 1000);
    rig.advance(999ms);
    EXPECT_TRUE(rig.recorder->received.empty());

    // Each publish while more than 500 wait doubles the window, up to a 30,000 ms cap that the
    // fifth step reaches.
    const std::int64_t steps[] = {2000, 4000, 8000, 16000, 30000, 30000, 30000};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        rig.bus->publish(med(501 + static_cast<int>(i)));
        EXPECT_EQ(rig.bus->currentBatchWindowMs(), steps[i]) << i;
    }
    // The timer restarted at the last growth (the fifth step), then stayed.
    rig.advance(29'999ms);
    EXPECT_TRUE(rig.recorder->received.empty());
    rig.advance(1ms);
    // 508 is 500 + 1 + 7, delivered in publish order.
    ASSERT_EQ(rig.recorder->received.size(), 508u);
    for (int i = 0; i < 508; ++i) EXPECT_EQ(rig.recorder->received[i].event, med(i));
    EXPECT_EQ(rig.bus->currentBatchWindowMs(), 500);
    EXPECT_EQ(rig.bus->eventsProcessed(), 508);
}

// Severity case does not matter: "high" is urgent like "HIGH".
TEST(EventBus, UrgentFindingsLifecycleAndPostureGoAtOnceAndDuplicatesAreDropped) {
    BusRig rig;
    std::vector<std::int64_t> scoreSeen;
    rig.recorder->onEvent = [&](const QevEventType&) { scoreSeen.push_back(rig.bus->postureScore()); };

    EXPECT_TRUE(rig.bus->publish(QevEventType::findingCreated("F", "high", "p")));
    EXPECT_TRUE(rig.bus->publish(QevEventType::findingUpdated("G", "CRITICAL", "p")));
    EXPECT_TRUE(rig.bus->publish(QevEventType::findingLifecycle("X", "CREATED", "DISMISSED")));
    EXPECT_TRUE(rig.bus->publish(QevEventType::postureChanged(1, 2, std::nullopt)));
    EXPECT_TRUE(rig.bus->publish(QevEventType::findingCreated("M", "MED", "p")));
    // Four immediate deliveries; the MED event waits in the batch.
    ASSERT_EQ(rig.recorder->received.size(), 4u);
    for (const auto& r : rig.recorder->received) EXPECT_EQ(r.lane, QevEventLane::immediate);
    // Subscribers see an event before the score reflects it.
    EXPECT_EQ(scoreSeen, (std::vector<std::int64_t>{100, 85, 65, 65}));
    // MED takes off 5 at publish, even though its delivery is still waiting: 65 − 5 = 60.
    EXPECT_EQ(rig.bus->postureScore(), 60);
    EXPECT_EQ(rig.bus->eventsProcessed(), 4);

    // Within 72 hours the same event is refused and changes nothing.
    rig.advance(1h);
    // A refused duplicate leaves every diagnostic figure as it was.
    const auto before = rig.bus->diagnosticSnapshot();
    EXPECT_FALSE(rig.bus->publish(QevEventType::findingCreated("F", "high", "p")));
    EXPECT_FALSE(rig.bus->publish(QevEventType::findingCreated("M", "MED", "p")));
    EXPECT_EQ(rig.bus->diagnosticSnapshot(), before);
    EXPECT_EQ(rig.bus->postureScore(), 60);
    // The same finding with another severity is another event.
    EXPECT_TRUE(rig.bus->publish(QevEventType::findingCreated("F", "LOW", "p")));
    // F's weight changes from HIGH (15) to LOW (1): 60 + 15 − 1 = 74.
    EXPECT_EQ(rig.bus->postureScore(), 74);
}

TEST(EventBus, FingerprintsExpireSeventyTwoHoursAfterTheyWereRecorded) {
    BusRig rig;
    const auto event = QevEventType::findingCreated("F", "HIGH", "p");
    ASSERT_TRUE(rig.bus->publish(event));
    // Moving the clock alone runs no timers; only the fingerprints age.
    rig.clock->advance(24h);
    ASSERT_TRUE(rig.bus->publish(QevEventType::findingCreated("G", "HIGH", "p")));
    EXPECT_EQ(rig.bus->diagnosticSnapshot().dedupeSetSize, 2);

    rig.clock->advance(48h - 1ms);
    // F was recorded at 0 h, so at 72 h minus 1 ms it is still refused.
    EXPECT_FALSE(rig.bus->publish(event));
    rig.clock->advance(1ms);  // exactly at the cutoff: gone
    EXPECT_TRUE(rig.bus->publish(event));
    // The old F expired and the new one replaced it, so the set is still F and G.
    EXPECT_EQ(rig.bus->diagnosticSnapshot().dedupeSetSize, 2);  // F again, G
    // G was recorded at 24 h, so it holds until 96 h.
    EXPECT_FALSE(rig.bus->publish(QevEventType::findingCreated("G", "HIGH", "p")));
    rig.clock->advance(24h);
    EXPECT_TRUE(rig.bus->publish(QevEventType::findingCreated("G", "HIGH", "p")));
}

TEST(EventBus, MoreThanAThousandWaitingForMoreThanTenSecondsIsUnhealthyUntilTheDrain) {
    BusRig rig;
    bool everUnhealthy = false;
    rig.bus->observe([&](qevkit::QevEventBus::Figure f) {
        if (f == qevkit::QevEventBus::Figure::isHealthy && !rig.bus->isHealthy()) everUnhealthy = true;
    });
    // Past 500 waiting the window doubles per event up to 30 s, so nothing drains during the ten
    // seconds below.
    for (int i = 0; i < 1001; ++i) rig.bus->publish(med(i));  // the last one starts the clock
    EXPECT_TRUE(rig.bus->isHealthy());
    rig.advance(10s);
    rig.bus->publish(med(5000));
    // Exactly ten seconds is not more than ten, so the bus is still healthy.
    EXPECT_TRUE(rig.bus->isHealthy());  // not more than 10 s yet
    EXPECT_FALSE(everUnhealthy);
    rig.advance(1ms);
    rig.bus->publish(med(5001));
    EXPECT_FALSE(rig.bus->isHealthy());
    EXPECT_FALSE(rig.bus->diagnosticSnapshot().isHealthy);
    EXPECT_EQ(rig.bus->queueDepth(), 1003);  // nothing dropped

    // The drain empties the queue, delivering all 1,003, and health comes back.
    rig.advance(30s);
    EXPECT_EQ(rig.recorder->received.size(), 1003u);
    EXPECT_TRUE(rig.bus->isHealthy());
    EXPECT_TRUE(everUnhealthy);
}

TEST(EventBus, LifecycleTransitionsArePublishedScoredAndAudited) {
    BusRig rig;
    const auto t0 = rig.clock->now();
    rig.bus->publishFindingCreated("F", "HIGH", "p");
    // HIGH takes 15 off 100.
    EXPECT_EQ(rig.bus->postureScore(), 85);

    rig.bus->handleLifecycleTransition("F", FindingLifecycle::created, FindingLifecycle::acknowledged);
    // Acknowledged still counts against the score; resolving gives the 15 back and adds a posture
    // event.
    EXPECT_EQ(rig.bus->postureScore(), 85);
    rig.clock->advance(1s);
    rig.bus->handleLifecycleTransition("F", FindingLifecycle::acknowledged, FindingLifecycle::resolved);
    EXPECT_EQ(rig.bus->postureScore(), 100);

    // Not allowed, or to itself: nothing at all.
    rig.bus->handleLifecycleTransition("F", FindingLifecycle::created, FindingLifecycle::resolved);
    rig.bus->handleLifecycleTransition("F", FindingLifecycle::resolved, FindingLifecycle::resolved);
    // Repeated within the window: dropped, not audited.
    rig.bus->handleLifecycleTransition("F", FindingLifecycle::acknowledged, FindingLifecycle::resolved);
    // No stored severity: adds nothing.
    rig.bus->handleLifecycleTransition("G", FindingLifecycle::created, FindingLifecycle::dismissed);

    const std::vector<Received> expected = {
        {QevEventType::findingCreated("F", "HIGH", "p"), QevEventLane::immediate},
        {QevEventType::findingLifecycle("F", "CREATED", "ACKNOWLEDGED"), QevEventLane::immediate},
        {QevEventType::findingLifecycle("F", "ACKNOWLEDGED", "RESOLVED"), QevEventLane::immediate},
        {QevEventType::postureChanged(85, 100, "F"), QevEventLane::immediate},
        {QevEventType::findingLifecycle("G", "CREATED", "DISMISSED"), QevEventLane::immediate},
    };
    EXPECT_EQ(rig.recorder->received, expected);
    const std::vector<Audit> trail = {
        {"F", FindingLifecycle::created, FindingLifecycle::acknowledged, t0, 85, 85},
        {"F", FindingLifecycle::acknowledged, FindingLifecycle::resolved, t0 + 1s, 85, 100},
        {"G", FindingLifecycle::created, FindingLifecycle::dismissed, t0 + 1s, 100, 100},
    };
    EXPECT_EQ(rig.bus->lifecycleAuditTrail(), trail);
    // The delta is the after score minus the before score: 100 − 85 = 15.
    EXPECT_EQ(trail[1].postureDelta(), 15);

    // A finding no longer active keeps its weight out of later changes; an
    // active one moves the score by the difference of the weights.
    rig.bus->publishFindingUpdated("F", "CRITICAL", "p");
    EXPECT_EQ(rig.bus->postureScore(), 100);
    rig.bus->publishFindingCreated("L", "LOW", "p");
    rig.bus->publishFindingUpdated("L", "critical", "p");
    // L at LOW takes 1 (99), and its update to CRITICAL swaps in 20: 99 + 1 − 20 = 80; lower-case
    // severity counts too.
    EXPECT_EQ(rig.bus->postureScore(), 80);
    for (int i = 0; i < 6; ++i) rig.bus->publishFindingCreated("C" + std::to_string(i), "CRITICAL", "p");
    // Six more CRITICALs would take 120, but the score stops at 0.
    EXPECT_EQ(rig.bus->postureScore(), 0);
}

TEST(EventBus, SubscribersAreHeldWeaklyOncePerId) {
    BusRig rig;
    auto twin = std::make_shared<bustest::Recorder>("recorder");
    auto other = std::make_shared<bustest::Recorder>("other");
    // The twin shares the recorder's id, so it is never added.
    rig.bus->subscribe(twin);  // same id: ignored
    rig.bus->subscribe(other);
    EXPECT_EQ(rig.bus->diagnosticSnapshot().subscriberCount, 2);

    rig.bus->publishFindingCreated("A", "HIGH", "p");
    EXPECT_EQ(rig.recorder->received.size(), 1u);
    EXPECT_TRUE(twin->received.empty());
    EXPECT_EQ(other->received.size(), 1u);

    other.reset();
    // Releasing the last strong reference drops the subscriber without an unsubscribe call.
    EXPECT_EQ(rig.bus->diagnosticSnapshot().subscriberCount, 1);
    rig.bus->unsubscribe("recorder");
    rig.bus->publishFindingCreated("B", "HIGH", "p");
    EXPECT_EQ(rig.recorder->received.size(), 1u);
    EXPECT_EQ(rig.bus->eventsProcessed(), 2);  // delivered to nobody, still processed
    rig.bus->subscribe(twin);
    // With "recorder" unsubscribed, the twin's id is free again, so it takes the single place.
    EXPECT_EQ(rig.bus->diagnosticSnapshot().subscriberCount, 1);
}

// The findings folder the bus watches under a repo root.
std::string findings(const std::string& root) { return root + "/.qev/findings"; }

TEST(EventBus, FolderChangesReportEachNewRecordPathOnce) {
    const std::string home = testsupport::TestEnv::current().home;
    const std::string a = findings(home + "/a");
    const std::string b = findings(home + "/b");
    // Only names starting with "qev_" and ending in ".json" count, in lower case: five of these
    // eight files.
    for (const char* name :
         {"qev_1.json", "qev_2.json", "qev_3.json", "qev_4.json", "qev_.json", "qev_a.txt", "QEV_a.json", "other.json"})
        testsupport::writeFile(a + "/" + name, "{}");
    std::filesystem::create_directories(b);

    BusRig rig;
    // The missing folder gets no watcher, but its .qev folder is passed to the hygiene callback.
    rig.bus->startWatching(home + "/missing/.qev/findings");  // no watcher, but the upkeep runs
    rig.bus->startWatching(a);
    // Watching the same folder twice starts one watcher.
    rig.bus->startWatching(a);
    rig.bus->startWatching(b);
    EXPECT_EQ(rig.hygieneRuns, (std::vector<std::string>{home + "/missing/.qev"}));
    EXPECT_EQ(rig.watches->started, (std::vector<std::string>{a, b}));
    EXPECT_EQ(rig.bus->diagnosticSnapshot().watchRootCount, 2);

    rig.fire(a);
    // One change queues one scan event per record, named "fs:" plus the file name, each with a
    // count of 1.
    EXPECT_EQ(rig.bus->queueDepth(), 5);
    rig.advance(499ms);
    EXPECT_TRUE(rig.recorder->received.empty());
    rig.advance(1ms);
    std::vector<std::string> seen;
    for (const auto& r : rig.recorder->received) {
        EXPECT_EQ(r.lane, QevEventLane::batched);
        const auto* scan = r.event.as<QevEventType::ScanCompleted>();
        ASSERT_NE(scan, nullptr);
        EXPECT_EQ(scan->findingsCount, 1);
        seen.push_back(scan->scanType);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"fs:qev_.json", "fs:qev_1.json", "fs:qev_2.json", "fs:qev_3.json",
                                              "fs:qev_4.json"}));
    EXPECT_EQ(rig.bus->eventsProcessed(), 5);
    // The "fs" scope keeps the time of the change, 500 ms before the drain.
    EXPECT_EQ(rig.bus->scopeLastRun().at("fs"), rig.clock->now() - 500ms);

    // Same paths again, or a rewritten record: nothing. A new one: one event.
    testsupport::writeFile(a + "/qev_1.json", R"({"changed": true})");
    testsupport::writeFile(a + "/qev_5.json", "{}");
    rig.fire(a);
    rig.advance(500ms);
    ASSERT_EQ(rig.recorder->received.size(), 6u);
    EXPECT_EQ(rig.recorder->received.back().event, QevEventType::scanCompleted("fs:qev_5.json", 1));

    // A record of the same name in another root within the window: no event.
    testsupport::writeFile(b + "/qev_5.json", "{}");
    testsupport::writeFile(b + "/qev_6.json", "{}");
    rig.fire(b);
    rig.advance(500ms);
    ASSERT_EQ(rig.recorder->received.size(), 7u);
    EXPECT_EQ(rig.recorder->received.back().event, QevEventType::scanCompleted("fs:qev_6.json", 1));

    // 72 hours on, the next change reports every record again.
    rig.clock->advance(72h);
    rig.fire(b);
    rig.advance(500ms);
    EXPECT_EQ(rig.recorder->received.size(), 9u);

    // A folder that can no longer be listed gives nothing; the watcher stays
    // until it is stopped.
    std::filesystem::remove_all(home + "/a");
    rig.fire(a);
    EXPECT_EQ(rig.bus->queueDepth(), 0);
    EXPECT_EQ(rig.bus->diagnosticSnapshot().watchRootCount, 2);
    rig.bus->stopWatching(a);
    EXPECT_EQ(rig.watches->live.count(a), 0u);
    EXPECT_EQ(rig.bus->diagnosticSnapshot().watchRootCount, 1);
    rig.bus->stopAllWatchers();
    EXPECT_TRUE(rig.watches->live.empty());
}

TEST(EventBus, WorkPostedBeforeTheBusEndedDoesNothing) {
    const std::string folder = findings(testsupport::TestEnv::current().home + "/a");
    testsupport::writeFile(folder + "/qev_1.json", "{}");
    BusRig rig;
    rig.bus->startWatching(folder);
    rig.bus->publish(med(1));  // a drain timer waits
    // Calling the watch callback directly posts its work to the scheduler without running it.
    auto onChange = rig.watches->live.at(folder);
    onChange();  // a change waits
    EXPECT_EQ(rig.scheduler.pending(), 2u);
    // Destroying the bus drops its watch handles; the two queued tasks still run when time moves,
    // but deliver nothing.
    rig.bus.reset();
    EXPECT_TRUE(rig.watches->live.empty());
    rig.advance(1s);
    EXPECT_TRUE(rig.recorder->received.empty());
}

}  // namespace
