/*
 * Binds each devices-lens operation to the matching `TeamBoardService` call; every lambda holds
 * the service by reference, so it must outlive the returned actions.
 */
#include "vantorel/screens/team/devices/team_devices_actions.h"

#include "vantorel/services/teamboard/team_board_service.h"

namespace vantorel {

TeamDevicesActions teamDevicesActions(TeamBoardService& service) {
    // Positional initialisation: the lambdas must stay in the struct's field order.
    return {
        [&service] { service.loadTeamDevices(); },
        [&service] { service.publishTeamPresence(); },
        [&service] { service.startTeamPresenceStream(); },
        [&service] { service.stopTeamPresenceStream(); },
        [&service](const std::string& deviceId) { service.revokeTeamDevice(deviceId); },
        [&service](std::vector<qevkit::TeamKeyConfirmation> ticked) { service.shareTeamKey(std::move(ticked)); },
    };
}

}  // namespace vantorel
