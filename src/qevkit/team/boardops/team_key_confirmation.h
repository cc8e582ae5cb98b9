#pragma once
#include <expected>
#include <string>
#include <vector>

#include "qevkit/team/cloud/team_cloud_client.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "qevkit/team/cloud/team_key_distribution.h"

namespace qevkit {

// A device the owner ticked in the share's confirmation, with the
// fingerprint that was shown beside the tick.
struct TeamKeyConfirmation {
    std::string deviceId;
    std::string fingerprint;
    bool operator==(const TeamKeyConfirmation&) const = default;
};

namespace TeamKeyConfirmations {

// Records as confirmed each ticked device whose key, as the cloud lists it
// now, still has the fingerprint the owner compared (a key swapped since
// the list was shown is not confirmed), unless another key was confirmed
// for it before; then shares a fresh team key to the confirmed devices.
std::expected<TeamKeyDistributionResult, TeamCloudClientError> confirmAndShare(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials,
    const std::vector<TeamKeyConfirmation>& ticked);

}  // namespace TeamKeyConfirmations

}  // namespace qevkit
