#include "vantorel/screens/team/org/team_org_actions.h"

#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/services/teamconsole/team_console_opener.h"

namespace vantorel {

TeamOrgActions teamOrgActionsOver(TeamBoardService& board, TeamConsoleOpener* console) {
    TeamOrgActions actions;
    actions.retryOrg = [&board] { board.loadTeamOrg(); };
    actions.mintInvite = [&board](const std::string& role, std::int64_t maxUses) {
        board.mintTeamInvite(role, maxUses);
    };
    actions.createSiblingGroup = [&board](const std::string& name, std::function<void()> done) {
        board.createTeamSiblingGroup(name, std::move(done));
    };
    actions.openConsole = [console] {
        if (console) console->openCloudConsole(std::string("fleet"));
    };
    return actions;
}

}  // namespace vantorel
