#pragma once
#include <stop_token>

#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_key_vault.h"

namespace qevkit {

// What the team's key and presence operations work with: the HTTP client,
// the team-key keyring table, the keyring calls of the device vault and of
// the confirmed devices, and the stop token of the operation. A caller
// builds one per operation; it holds nothing between calls.
struct TeamCloudClient {
    TeamCloudHttp& http;
    TeamKeyVault::Keychain keyVault;
    KeychainPrimitives keychain;
    std::stop_token stop;

    static TeamCloudClient over(TeamCloudHttp& http, const KeychainPrimitives& keychain, std::stop_token stop = {}) {
        return {http, TeamKeyVault::Keychain::over(keychain), keychain, std::move(stop)};
    }
};

}  // namespace qevkit
