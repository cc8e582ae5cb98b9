// The updater's menu command opens the settings window on General, where
// the update card is, and starts a check the user asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_clock.h"
#include "support/test_env.h"
#include "vantorel/services/appupdate/app_update_service.h"
#include "vantorel/shell/app/settings_hosting.h"
#include "vantorel/state/settings/settings_tab_request.h"

namespace {

TEST(CheckForUpdatesCommand, OpensGeneralAndChecks) {
    const auto& env = testsupport::TestEnv::current();
    auto clock = std::make_shared<qevkit::ManualClock>(testsupport::kNow);
    qevkit::ManualScheduler scheduler(clock);
    qevkit::InMemoryDefaults defaults;
    vantorel::AppUpdateService updates(env.paths, defaults, *clock, scheduler, env.root + "/opt/vantorel/bin/vantorel");
    vantorel::SettingsTabRequest::shared().takePending();
    int opened = 0;
    vantorel::checkForUpdatesFromMenu([&opened] { ++opened; }, updates);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), qevkit::SettingsTab::general);
    // This build has no feed: the check the user asked for ends at once and says so.
    EXPECT_NE(updates.updater().status().kind, appupdate::UpdateStatus::Kind::notChecked);
}

}  // namespace
