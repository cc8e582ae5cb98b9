#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "qevkit/team/cloud/team_cloud_client.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "qevkit/team/cloud/team_key_vault.h"

namespace qevkit {

// A share's outcome: the new epoch, how many devices were sent the key,
// and the devices left out because the owner has not confirmed them here
// or because their key changed since it was confirmed.
struct TeamKeyDistributionResult {
    std::int64_t epoch = 0;
    std::int64_t recipients = 0;
    std::vector<std::string> unconfirmed;  // device ids
    std::vector<std::string> keyChanged;   // device ids
    bool operator==(const TeamKeyDistributionResult&) const = default;
};

namespace TeamKeyDistribution {

// Every team key this device can use, ascending by epoch, never empty: the
// wrapped keys fetched, those not yet held unwrapped and saved. An owner
// with no key anywhere seeds the team's first.
std::expected<std::vector<TeamKeyMaterial>, TeamCloudClientError> teamKeyMaterials(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials);

// The owner's share: a fresh team key for a new epoch, wrapped to every
// non-revoked device whose key the owner confirmed on this computer (this
// device's own row when its key matches its private key). Older epochs stay
// in the vault so older records still open.
std::expected<TeamKeyDistributionResult, TeamCloudClientError> shareCurrentTeamKey(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials);

}  // namespace TeamKeyDistribution

}  // namespace qevkit
