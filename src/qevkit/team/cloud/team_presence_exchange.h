#pragma once
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_cloud_client.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_device_credentials.h"
#include "qevkit/team/cloud/team_key_vault.h"
#include "qevkit/team/cloud/team_presence.h"

namespace qevkit {

// Presence between this device and the team cloud: sealed under the newest
// team key before it leaves, opened here after it arrives.
namespace TeamPresenceExchange {

inline constexpr std::size_t kStreamLineCap = 1024 * 1024;

std::expected<TeamPresencePublishResult, TeamCloudClientError> publishPresence(
    const TeamCloudClient& client, const TeamPresencePayload& payload, const TeamDeviceCredentials& credentials);
std::expected<TeamPresenceHeartbeat, TeamCloudClientError> heartbeat(const TeamCloudClient& client,
                                                                     const TeamDeviceCredentials& credentials);
std::expected<std::vector<TeamRemotePresence>, TeamCloudClientError> teamPresence(
    const TeamCloudClient& client, const TeamDeviceCredentials& credentials);

// The envelopes of a pull answer ({"presence": [...]}) that a held key
// opens, in their order; none when the answer has another shape.
std::optional<std::vector<TeamRemotePresence>> decryptPresence(const nlohmann::json& answer,
                                                               const std::vector<TeamKeyMaterial>& materials,
                                                               std::size_t* envelopes = nullptr);

// Follows the presence event stream until the service closes it (success),
// the client's stop token is triggered (success, nothing more delivered) or
// a failure ends it. Each "data:" line is one event, handed to `snapshot`
// on this thread in order. A line above 1 MiB ends it as malformedResponse.
using SnapshotSink = std::function<void(std::vector<TeamRemotePresence> snapshot)>;
std::expected<void, TeamCloudClientError> followPresence(const TeamCloudClient& client,
                                                         const TeamDeviceCredentials& credentials,
                                                         const SnapshotSink& snapshot);

}  // namespace TeamPresenceExchange

}  // namespace qevkit
