// The application's updater and usage signals as it starts them: a default
// build has no feed and makes no request, and signals stay off, gathering
// nothing, until the user says yes.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "vantorel/services/appupdate/app_update_service.h"

namespace {

TEST(AppUpdateService, ADefaultBuildNeverChecksByItself) {
    const auto& env = testsupport::TestEnv::current();
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    vantorel::AppUpdateService service(env.paths, defaults, *clock, scheduler, env.root + "/opt/vantorel/bin/vantorel");
    service.start();
    // Two hours on the manual scheduler let any armed timer fire, so the checks below show that
    // start() scheduled no automatic check.
    scheduler.advance(std::chrono::hours(2));
    EXPECT_FALSE(service.updater().isAutomaticCheckDue());
    EXPECT_EQ(service.updater().status().kind, appupdate::UpdateStatus::Kind::notChecked);
    // An absent "AppUpdate.lastCheck" default shows that no check was ever recorded, beyond the
    // status merely reading notChecked.
    EXPECT_FALSE(defaults.value("AppUpdate.lastCheck"));
}

TEST(UsageSignalsService, TheDailyStepGathersNothingWithoutAYes) {
    const auto& env = testsupport::TestEnv::current();
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    vantorel::UsageSignalsService service(env.paths, *clock, scheduler);
    service.startDaily();
    // Waits for the start-up work on the service's workers, so the files it writes exist before
    // they are checked.
    service.workers().waitForDone();
    // A usage is recorded while signals are off, so the missing queue file below shows it was
    // dropped.
    service.model().pipeline().recordUsage(qevkit::SignalSurface::findings);
    const std::string folder = env.paths.supportFolder + "/signals";
    // The state file exists but the queue file does not: the daily step ran and gathered nothing.
    EXPECT_TRUE(std::filesystem::exists(folder + "/state.json"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/queue-vl.json"));
    EXPECT_FALSE(service.model().pipeline().isOn());
    // Drives a later daily run, then drains the workers and pending Qt events before the service
    // is destroyed.
    scheduler.advance(std::chrono::hours(6));
    service.workers().waitForDone();
    QCoreApplication::processEvents();
}

}  // namespace
