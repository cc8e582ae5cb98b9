#pragma once
#include <functional>
#include <memory>
#include <string>

#include "qevkit/bylaw/cloud/bylaw_cloud_pull.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_http.h"

namespace vantorel {

struct HubNeighbours;

// What the application's team cloud work runs on: its HTTP client and the
// desktop's keyring.
struct TeamCloudServices {
    std::shared_ptr<qevkit::TeamCloudHttp> http;
    std::shared_ptr<qevkit::Keychain> keychain;
    // Where blocking team cloud work goes; none: the process's thread pool.
    std::function<void(std::function<void()>)> launch;

    // libcurl and the Secret Service.
    static TeamCloudServices system();
    qevkit::KeychainPrimitives calls() const { return qevkit::KeychainPrimitives::over(keychain); }
};

// Fills the hub's team cloud hooks: a newly surfaced review is published to
// the team of the configured endpoint (the credentials read and the event
// sent off the caller's thread), and the export and the vault summary read
// this device's enrolments from the keyring.
void installTeamCloud(HubNeighbours& neighbours, TeamCloudServices services,
                      std::function<std::string()> configuredEndpoint);

// The bylaw pull's view of the device vault: the active credentials of an
// endpoint, or the keyring's refusal in words.
qevkit::BylawCloudPull::CredentialsLookup bylawCredentials(TeamCloudServices services);

}  // namespace vantorel
