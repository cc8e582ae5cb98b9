#pragma once
#include <functional>
#include <string>
#include <vector>

#include "qevkit/team/boardops/team_key_confirmation.h"

namespace vantorel {

class TeamBoardService;

// The team operations the devices lens starts; each reports through the
// board. An unset one is not offered.
struct TeamDevicesActions {
    std::function<void()> loadDevices;
    std::function<void()> publishPresence;
    std::function<void()> startPresenceStream;
    std::function<void()> stopPresenceStream;
    std::function<void(const std::string& deviceId)> revokeDevice;
    // The share of a fresh key an owner is offered after a revocation, to
    // the devices ticked in its confirmation.
    std::function<void(std::vector<qevkit::TeamKeyConfirmation> ticked)> shareKey;
};

// The lens's operations on the board's service.
TeamDevicesActions teamDevicesActions(TeamBoardService& service);

}  // namespace vantorel
