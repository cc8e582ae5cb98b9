#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The bylaw layers the team cloud keeps for this device's team: the
// enterprise and group layers and the service's composition of them.
struct TeamBylawLayerDTO {
    std::optional<std::string> scope;
    std::string version;
    std::string title;
    std::string body;
    std::string bodyHash;
    bool enforced = false;
    std::int64_t updatedAt = 0;  // milliseconds since 1970-01-01 UTC
    std::optional<std::string> updatedBy;
    bool operator==(const TeamBylawLayerDTO&) const = default;
};

struct TeamBylawEffectiveResponse {
    struct Effective {
        std::string body;
        std::string hash;
        std::optional<std::string> enterpriseHash;
        std::optional<std::string> groupHash;
        std::optional<bool> enforced;
        std::optional<std::vector<std::string>> ranks;
        bool operator==(const Effective&) const = default;
    };
    std::string teamId;
    std::optional<std::string> orgId;
    std::optional<std::string> law;
    std::optional<TeamBylawLayerDTO> enterprise;
    std::optional<TeamBylawLayerDTO> group;
    Effective effective;
    bool operator==(const TeamBylawEffectiveResponse&) const = default;

    // "E 1a2b3c", "E" with a layer but no hash, "·" without a layer.
    std::string enterpriseHashShort() const;
    std::string groupHashShort() const;

    static std::optional<TeamBylawEffectiveResponse> fromJson(const nlohmann::json& json);
};

namespace TeamBylaw {

// GET v1/bylaws/effective with the device bearer.
std::expected<TeamBylawEffectiveResponse, TeamCloudClientError> fetchBylawEffective(
    TeamCloudHttp& http, const TeamDeviceCredentials& credentials, std::stop_token stop = {});
// POST v1/bylaws/device-ack; absent hashes are left out of the body.
std::expected<void, TeamCloudClientError> ackBylaw(TeamCloudHttp& http, const TeamDeviceCredentials& credentials,
                                                   const std::string& effectiveHash,
                                                   const std::optional<std::string>& enterpriseHash,
                                                   const std::optional<std::string>& groupHash,
                                                   const std::optional<std::string>& deviceHash,
                                                   std::stop_token stop = {});

}  // namespace TeamBylaw

}  // namespace qevkit
