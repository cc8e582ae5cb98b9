#pragma once
#include <memory>
#include <string>

#include "support/hub/hub_test_support.h"
#include "support/team/stand_in_team_board_cloud.h"
#include "vantorel/hub/app_state.h"

namespace testsupport {

// A hub whose team cloud is the stand-in on loopback, this computer enrolled
// in its team as "me" with `role`, and the endpoint configured.
struct TeamHubRig {
    StandInTeamBoardCloud cloud;
    std::shared_ptr<qevkit::InMemoryKeychain> keychain = std::make_shared<qevkit::InMemoryKeychain>();
    hubtest::Hub hub;
    vantorel::AppState* state = nullptr;

    explicit TeamHubRig(const std::string& role = "owner") {
        cloud.start();
        cloud.enrolHere(cloud.team.addDevice("me", role), qevkit::KeychainPrimitives::over(keychain));
        hub.defaults.set("teamCloudEndpoint", cloud.endpoint());
        state = &hub.make([this](vantorel::HubContext& context) {
            context.teamCloud = vantorel::TeamCloudServices{std::make_shared<LoopbackTeamCloudHttp>(), keychain, {}};
        });
    }
};

}  // namespace testsupport
