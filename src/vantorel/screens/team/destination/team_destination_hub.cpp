/*
 * Wires the Team route into the application: it gathers the team state, the board service, the
 * shared spend model and each lens's operations into `TeamDestinationParts`, builds the view from
 * them, and keeps the navigation's team pane in step with the board's pane. The lambdas hold
 * `state` and `navigation` by reference, so both must outlive the view.
 */
#include "vantorel/screens/team/destination/team_destination_hub.h"

#include <QDesktopServices>
#include <QUrl>

#include "qevkit-ui/kit/kit_l10n.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/team/crew/team_crew_pane.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/screens/team/destination/team_destination_view.h"
#include "vantorel/services/spend/accounts_spend_model.h"
#include "vantorel/services/spend/usage_tool_page.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/settings/settings_tab_request.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {

QWidget* makeTeamDestination(AppState& state, std::function<void()> meetCrew) {
    TeamBoardService& service = state.teamBoard();
    NavigationState& navigation = state.navigation();
    TeamDestinationParts parts{state.team(), service, AccountsSpendModel::shared()};
    // Enrolment and a new invite live on the settings window's team cloud tab.
    parts.openSettings = [&navigation] {
        // The tab request goes out before the pending flag is set, so the window that opens finds
        // the team cloud tab asked for.
        SettingsTabRequest::shared().send(qevkit::SettingsTab::teamCloud);
        navigation.setPendingSettingsWindow(true);
    };
    parts.thisComputer =
        teamThisComputerActions(service, [&navigation] { navigation.setSidebarSelection(SidebarItem::bylaw); });
    parts.devices = teamDevicesActions(service);
    parts.org = teamOrgActionsOf(state);
    parts.makeCrewPane = [&state, meetCrew = std::move(meetCrew)]() -> QWidget* {
        TeamCrewPaneHooks hooks;
        hooks.meetOracle = meetCrew;
        // Called each time the crew lens is placed; every pane reads the one shared crew board,
        // and the first call may create that crew.
        return new TeamCrewPane(state, VLCrew::shared(state).board(), std::move(hooks));
    };
    parts.clock = state.context().clock;
    parts.usageToolPage = usageToolPage();
    // The page string is converted to a URL and handed to the desktop to open.
    parts.openPage = [](const std::string& page) { QDesktopServices::openUrl(QUrl(qevkitui::qtext(page))); };
    auto* view = new TeamDestinationView(std::move(parts));
    // The main window's refresh reads the navigation's lens.
    navigation.setTeamPane(state.team().board().pane);
    QObject::connect(&state.team(), &TeamState::boardChanged, view,
                     [&state, &navigation] { navigation.setTeamPane(state.team().board().pane); });
    return view;
}

}  // namespace vantorel
