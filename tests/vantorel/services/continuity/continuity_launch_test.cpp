// The launch check as start-up runs it: the heartbeat timer on a manual
// scheduler, and recovery started after an unclean end.
#include "vantorel/services/continuity/continuity_launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "qevkit/continuity/handoff/auto_handoff_service.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qevkit::ContinuityDetector;
using qevkit::ContinuityVerdict;

namespace {

std::string launchSupport() { return testsupport::TestEnv::current().paths.supportFolder; }
std::string launchRoot() { return qevkit::AutoHandoffService::continuityDirectory(launchSupport()); }

qevkit::LaunchProbes machine(std::int32_t ownPid) {
    qevkit::LaunchProbes p;
    p.bootTime = [] { return qevkit::TimePoint{std::chrono::seconds{1'700'000'000}}; };
    p.bootId = [] { return std::string("boot"); };
    p.presence = [](std::int32_t) { return qevkit::LaunchProbes::Presence::gone; };
    p.startTicks = [](std::int32_t) { return std::uint64_t{1}; };
    p.ownPid = [ownPid] { return ownPid; };
    return p;
}

}  // namespace

TEST(ContinuityLaunch, BeatsEveryThirtySecondsUntilTheCleanQuit) {
    auto clock = std::make_shared<qevkit::ManualClock>(qevkit::TimePoint{std::chrono::seconds{1'800'000'000}});
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    int recoveries = 0;
    vantorel::ContinuityLaunch launch({launchSupport(),
                                       defaults,
                                       clock,
                                       scheduler,
                                       machine(7),
                                       "1",
                                       [&](std::function<void()>) { ++recoveries; },
                                       {}});
    EXPECT_EQ(launch.launch(), ContinuityVerdict::none());
    EXPECT_EQ(recoveries, 0);
    const auto start = clock->now();
    launch.waitForBeats();  // the first beat is written on the beats' thread
    EXPECT_EQ(ContinuityDetector::readHeartbeatOutcome(launchRoot()).beat->writtenAt, start);

    scheduler.advance(29s);
    EXPECT_EQ(ContinuityDetector::readHeartbeatOutcome(launchRoot()).beat->writtenAt, start);
    scheduler.advance(1s);
    launch.markCleanQuit();  // waits for the beat under way first
    const auto last = ContinuityDetector::readHeartbeatOutcome(launchRoot()).beat;
    EXPECT_TRUE(last->cleanQuit);
    EXPECT_EQ(scheduler.pending(), 0u);
}

// The first beat, written off the caller's thread, never lands after a
// clean quit that comes at once: the next launch finds the run ended cleanly.
TEST(ContinuityLaunch, AQuitRightAfterTheLaunchStaysClean) {
    auto clock = std::make_shared<qevkit::ManualClock>(qevkit::TimePoint{std::chrono::seconds{1'800'000'000}});
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    for (int run = 0; run < 20; ++run) {
        vantorel::ContinuityLaunch launch({launchSupport(), defaults, clock, scheduler, machine(7), "1", {}, {}});
        EXPECT_EQ(launch.launch(), ContinuityVerdict::none()) << "run " << run;
        launch.markCleanQuit();
        EXPECT_TRUE(ContinuityDetector::readHeartbeatOutcome(launchRoot()).beat->cleanQuit) << "run " << run;
    }
}

TEST(ContinuityLaunch, AnUncleanEndStartsRecovery) {
    auto clock = std::make_shared<qevkit::ManualClock>(qevkit::TimePoint{std::chrono::seconds{1'800'000'000}});
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    {
        vantorel::ContinuityLaunch first({launchSupport(), defaults, clock, scheduler, machine(7), "1", {}, {}});
        first.launch();  // and never quits
    }
    // A project with a baton from just before the crash.
    const qevkit::ContinuityProject project{"00000000000000ab", "app", std::nullopt};
    ASSERT_TRUE(
        qevkit::AutoHandoffService::appendBaton(project, "baton", std::nullopt, clock->now() - 10s, launchRoot()));
    clock->advance(5min);
    std::function<void()> task;
    vantorel::ContinuityLaunch second(
        {launchSupport(), defaults, clock, scheduler, machine(8), "1", [&](std::function<void()> t) { task = t; }, {}});
    const auto verdict = second.launch();
    EXPECT_EQ(verdict.kind, ContinuityVerdict::Kind::vantorelDied);
    ASSERT_TRUE(task);
    task();
    EXPECT_TRUE(fs::exists(launchRoot() + "/" + project.id + "/batons/latest-recovery.md"));
    EXPECT_TRUE(fs::exists(launchSupport() + "/session-inject/CONTINUITY_app.md"));
}

// A start's reset of the clean-quit marker, handed to the beats' thread,
// lands before a quit that comes at once sets the marker again: the next
// start does not take a clean quit for a crash.
TEST(ContinuityLaunch, WorkRunWithTheBeatsLandsBeforeTheCleanQuit) {
    auto clock = std::make_shared<qevkit::ManualClock>(qevkit::TimePoint{std::chrono::seconds{1'800'000'000}});
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    vantorel::ContinuityLaunch launch({launchSupport(), defaults, clock, scheduler, machine(7), "1", {}, {}});
    launch.launch();
    defaults.set("marker", true);
    launch.runWithBeats([&defaults] {
        std::this_thread::sleep_for(50ms);  // a slow disk
        defaults.set("marker", false);
    });
    launch.markCleanQuit();
    defaults.set("marker", true);  // as the quit's writer does next
    launch.waitForBeats();
    EXPECT_EQ(defaults.boolean("marker"), true);
}
