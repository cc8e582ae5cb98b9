#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace qevkit {

// The narrow part of the team cloud the bylaw pull speaks to. The team
// cloud client implements it; until it exists the application has no
// enrolment to offer and the pull stops at "not enrolled".

// This computer's credentials in one team (the parts the pull uses).
struct TeamDeviceCredentials {
    std::string endpoint;
    std::string teamId;
    std::string deviceToken;  // the bearer token; never shown or logged
    bool operator==(const TeamDeviceCredentials&) const = default;
};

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
};

struct TeamCloudError {
    enum class Kind {
        http,
        keychain,
        teamKeyKeychain,
        deviceKeychainUnreadable,
        teamKeyPartlySaved,
        invalidEndpoint,
        malformedResponse,
        teamKeyUnavailable,
        cryptography,
        // Transport: the network is down or the connection was lost.
        noNetwork,
        // Transport: anything else (a time-out, a refused connection).
        unreachable,
        // Anything else, with its code.
        other,
    };
    Kind kind = Kind::other;
    int status = 0;      // http
    int code = 0;        // other
    std::string detail;  // never shown
    bool operator==(const TeamCloudError&) const = default;
};

struct BylawAckHashes {
    std::string effectiveHash;
    std::optional<std::string> enterpriseHash;
    std::optional<std::string> groupHash;
    std::optional<std::string> deviceHash;
    bool operator==(const BylawAckHashes&) const = default;
};

class TeamCloudBylawClient {
public:
    virtual ~TeamCloudBylawClient() = default;
    // GET v1/bylaws/effective with the device's bearer token.
    virtual std::expected<TeamBylawEffectiveResponse, TeamCloudError> fetchBylawEffective(
        const TeamDeviceCredentials& credentials) = 0;
    // POST v1/bylaws/device-ack; absent hashes are left out of the body.
    virtual std::expected<void, TeamCloudError> ackBylaw(const TeamDeviceCredentials& credentials,
                                                         const BylawAckHashes& hashes) = 0;
};

}  // namespace qevkit
