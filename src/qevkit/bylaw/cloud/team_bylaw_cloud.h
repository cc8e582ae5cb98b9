#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/team/cloud/team_bylaw.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The narrow part of the team cloud the bylaw pull speaks to, with the
// failures sorted the way the bylaw screen words them.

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
