/*
 * Binds each lens operation to the board service, which every lambda captures by reference, so the
 * service must outlive the returned actions; the bylaw opener is moved in unchanged.
 */
#include "vantorel/screens/team/thiscomputer/team_this_computer_actions.h"

#include "vantorel/services/teamboard/team_board_service.h"

namespace vantorel {

TeamThisComputerActions teamThisComputerActions(TeamBoardService& service, std::function<void()> openBylaw) {
    return {
        [&service] { service.sendTeamHeartbeat(); },
        [&service] { service.checkTeamCloud(); },
        [&service](const std::string& teamId) { service.switchActiveTeam(teamId); },
        [&service](std::vector<qevkit::TeamKeyConfirmation> ticked) { service.shareTeamKey(std::move(ticked)); },
        std::move(openBylaw),
    };
}

}  // namespace vantorel
