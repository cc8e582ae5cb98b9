#pragma once
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/team/board/team_board_state.h"
#include "qevkit/team/cloud/team_cloud_client.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The blocking reads behind the team board: the keyring's vaults and the
// team cloud. Each runs off the GUI thread and hands back a value that the
// board takes in one step on the GUI thread (team_board_apply.h).
namespace TeamBoardReads {

// This computer's vault for one endpoint.
struct Vault {
    std::string endpoint;
    std::vector<TeamVaultEntry> teams;  // vault order
    std::optional<std::int32_t> vaultUnreadable;
    // The active credential's identity; none when not enrolled.
    struct Identity {
        std::string teamId;
        std::string deviceId;
        std::string memberId;
        std::string role;
        std::string fingerprint;  // of this device's own key
        bool operator==(const Identity&) const = default;
    };
    std::optional<Identity> active;
    std::vector<std::int64_t> keyEpochs;  // ascending
    std::optional<std::int32_t> keysUnreadable;
    bool operator==(const Vault&) const = default;
};

// The roster and the devices confirmed on this computer (as fingerprints;
// none when the keyring would not say).
struct Roster {
    std::expected<std::vector<TeamDevicePresence>, TeamCloudClientError> devices;
    std::optional<std::map<std::string, std::string>> confirmed;
};

struct Org {
    std::expected<TeamOrgSnapshot, TeamCloudClientError> org;
    std::expected<TeamEnterpriseStatus, TeamCloudClientError> enterprise;
};

using Credentials = std::expected<std::optional<TeamDeviceCredentials>, TeamCloudClientError>;
using Presence = std::expected<std::vector<TeamRemotePresence>, TeamCloudClientError>;

// Both vault reads under the vault's lock, then the team keys.
Vault vault(const std::string& endpoint, const KeychainPrimitives& calls);
// The active credential under the vault's lock.
Credentials activeCredentials(const std::string& endpoint, const KeychainPrimitives& calls);
Roster roster(const TeamCloudClient& client, const TeamDeviceCredentials& credentials);
// The team keys, the pulled envelopes and their opening.
Presence presence(const TeamCloudClient& client, const TeamDeviceCredentials& credentials);
// The organisation, then the enterprise status whatever the first gave.
Org org(const TeamCloudClient& client, const TeamDeviceCredentials& credentials);

// The fingerprint of a raw 64-byte public key, as the roster shows it.
std::string fingerprintOfRaw(const std::string& rawPublicKey);

}  // namespace TeamBoardReads

}  // namespace qevkit
