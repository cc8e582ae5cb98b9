/*
 * Binds the org lens's actions to TeamBoardService calls and a console opener, either over a given
 * board or over the application's.
 */
#include "vantorel/screens/team/org/team_org_actions.h"

#include "vantorel/hub/app_state.h"
#include "vantorel/services/teamboard/team_board_service.h"

namespace vantorel {

TeamOrgActions teamOrgActionsOver(TeamBoardService& board, std::function<void()> openConsole) {
    TeamOrgActions actions;
    // Every lambda captures board by reference, so the board must outlive the returned actions.
    actions.retryOrg = [&board] { board.loadTeamOrg(); };
    actions.mintInvite = [&board](const std::string& role, std::int64_t maxUses) {
        board.mintTeamInvite(role, maxUses);
    };
    actions.createSiblingGroup = [&board](const std::string& name, std::function<void()> done) {
        board.createTeamSiblingGroup(name, std::move(done));
    };
    actions.openConsole = std::move(openConsole);
    return actions;
}

TeamOrgActions teamOrgActionsOf(AppState& app) {
    // Uses the app's board and opens the cloud console at "fleet"; app is also captured by
    // reference.
    return teamOrgActionsOver(app.teamBoard(), [&app] { app.openCloudConsole(std::string("fleet")); });
}

}  // namespace vantorel
