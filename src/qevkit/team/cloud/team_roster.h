#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// One device of the team as the service lists it.
struct TeamDeviceRow {
    std::string id;
    std::string memberId;
    std::string role;
    std::string name;
    std::string publicKey;  // base64 of the 64-byte raw key, unchecked
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastSeenAt;  // ms since 1970
    std::optional<std::int64_t> revokedAt;
    bool operator==(const TeamDeviceRow&) const = default;
};

// A roster row for the team screens. `fingerprint` lets the owner compare
// a device's key with what the device itself shows; empty when its key is
// not a valid one.
struct TeamDevicePresence {
    std::string id;
    std::string memberId;
    std::string role;
    std::string name;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastSeenAt;
    std::optional<std::int64_t> revokedAt;
    std::string fingerprint;
    bool operator==(const TeamDevicePresence&) const = default;
};

struct TeamDeviceRevocation {
    std::string deviceId;
    std::int64_t revokedAt = 0;
    bool operator==(const TeamDeviceRevocation&) const = default;
};

namespace TeamRoster {

// The first 20 hex digits of SHA-256 over the 64-byte key, in groups of
// four ("1a2b 3c4d ..."); empty when the text is not a 64-byte key.
std::string fingerprintOf(std::string_view base64PublicKey);

std::expected<std::vector<TeamDeviceRow>, TeamCloudClientError> fetchDevices(TeamCloudHttp& http,
                                                                             const TeamDeviceCredentials& credentials,
                                                                             std::stop_token stop = {});
std::expected<std::vector<TeamDevicePresence>, TeamCloudClientError> teamRoster(
    TeamCloudHttp& http, const TeamDeviceCredentials& credentials, std::stop_token stop = {});
// A member is refused here with the service's own 403.
std::expected<TeamDeviceRevocation, TeamCloudClientError> revokeDevice(TeamCloudHttp& http,
                                                                       const TeamDeviceCredentials& credentials,
                                                                       const std::string& deviceId,
                                                                       std::stop_token stop = {});

}  // namespace TeamRoster

// Roles compared lower-cased.
std::string teamRoleKey(std::string_view role);

}  // namespace qevkit
