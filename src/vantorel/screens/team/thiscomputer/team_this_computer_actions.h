#pragma once
#include <functional>
#include <string>
#include <vector>

#include "qevkit/team/boardops/team_key_confirmation.h"

namespace vantorel {

class TeamBoardService;

// The operations this computer's lens starts; each reports through the
// board. An unset one is not offered.
struct TeamThisComputerActions {
    std::function<void()> sendHeartbeat;
    std::function<void()> checkCloud;
    std::function<void(const std::string& teamId)> switchTeam;
    // The owner's share of a fresh key, to the devices ticked in its
    // confirmation.
    std::function<void(std::vector<qevkit::TeamKeyConfirmation> ticked)> shareKey;
    // Shows the bylaw route, whose composed law still belongs to the team
    // before the switch.
    std::function<void()> openBylaw;
};

// The lens's operations on the board's service; `openBylaw` is the
// window's.
TeamThisComputerActions teamThisComputerActions(TeamBoardService& service, std::function<void()> openBylaw);

}  // namespace vantorel
