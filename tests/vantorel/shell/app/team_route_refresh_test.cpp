// The Team route in the running application: the lens its board shows is
// the one the main window's refresh follows, and each refresh step reloads
// what that lens reads.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <memory>

#include "support/hub/hub_test_support.h"
#include "support/team/team_hub_rig.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/team/destination/team_destination_hub.h"
#include "vantorel/services/spend/accounts_spend_model.h"
#include "vantorel/shell/app/application_state_bridge.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/navigation/refresh_plan.h"
#include "vantorel/state/settings/settings_tab_request.h"
#include "vantorel/state/team/team_state.h"

namespace {

using vantorel::RefreshStep;

TEST(TeamRouteRefresh, CtrlRReloadsWhatTheChosenLensReads) {
    testsupport::TeamHubRig rig;
    testsupport::StandInTeamBoardCloud& cloud = rig.cloud;
    vantorel::AppState& state = *rig.state;
    const std::unique_ptr<QWidget> route(vantorel::makeTeamDestination(state));
    vantorel::ApplicationStateBridge bridge(state);

    struct Row {
        qevkit::TeamPane pane;
        vantorel::TeamPane shown;
        RefreshStep step;
    };
    const Row rows[] = {
        {qevkit::TeamPane::accountsSpend, vantorel::TeamPane::accountsSpend, RefreshStep::fetchSpend},
        {qevkit::TeamPane::devices, vantorel::TeamPane::devices, RefreshStep::refreshTeamBoard},
        {qevkit::TeamPane::org, vantorel::TeamPane::org, RefreshStep::refreshTeamBoard},
        {qevkit::TeamPane::thisMac, vantorel::TeamPane::thisMac, RefreshStep::refreshTeamBoard},
        {qevkit::TeamPane::crew, vantorel::TeamPane::crew, RefreshStep::reloadCrew},
    };
    for (const Row& row : rows) {
        state.team().setPane(row.pane);
        EXPECT_EQ(state.navigation().teamPane(), row.shown);
        const auto plan = vantorel::desktopRefreshPlan(vantorel::SidebarItem::team, state.navigation().decisionsPane(),
                                                       state.navigation().teamPane());
        ASSERT_EQ(plan, std::vector{row.step});
        const int devices = cloud.hits("/v1/devices");
        bool done = false;
        bridge.perform(row.step, [&] { done = true; });
        ASSERT_TRUE(hubtest::waitUntil([&] { return done; }));
        if (row.step == RefreshStep::refreshTeamBoard) {
            EXPECT_EQ(cloud.hits("/v1/devices"), devices + 1);
            EXPECT_TRUE(state.team().board().devicesState.isReady());
        } else if (row.step == RefreshStep::fetchSpend) {
            // The usage tool was read, and the team cloud was not asked.
            EXPECT_TRUE(vantorel::AccountsSpendModel::shared().fetchedAt());
            EXPECT_FALSE(vantorel::AccountsSpendModel::shared().loading());
            EXPECT_EQ(cloud.hits("/v1/devices"), devices);
        }
    }
}

}  // namespace

namespace {

// Enrolment lives on the settings window's team cloud tab: the route's enrol
// button asks for the window on that tab.
TEST(TeamRouteSettings, EnrolOpensTheSettingsWindowOnTheTeamCloudTab) {
    testsupport::TeamHubRig rig;
    vantorel::AppState& state = *rig.state;
    const std::unique_ptr<QWidget> route(vantorel::makeTeamDestination(state));
    (void)vantorel::SettingsTabRequest::shared().takePending();
    auto* enrol = route->findChild<QAbstractButton*>("team-start-enrolment");
    ASSERT_TRUE(enrol);  // a board not loaded yet is not enrolled
    enrol->click();
    EXPECT_TRUE(state.navigation().pendingSettingsWindow());
    EXPECT_EQ(vantorel::SettingsTabRequest::shared().takePending(), qevkit::SettingsTab::teamCloud);
}

}  // namespace
