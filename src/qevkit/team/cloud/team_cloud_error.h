#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "qevkit/team/cloud/team_cloud_http.h"

namespace qevkit {

// The one error of the team cloud client; `message()` is its operator
// message, the only form the user sees.
struct TeamCloudClientError {
    enum class Kind {
        http,                      // status, detail
        keychain,                  // status: storing the device credentials
        teamKeyKeychain,           // status: reading or saving a team key
        deviceKeychainUnreadable,  // status: reading the device credentials
        teamKeyPartlySaved,        // saved, total, status
        invalidEndpoint,
        malformedResponse,
        teamKeyUnavailable,
        cryptography,
        insecureEndpoint,  // a secret would have gone to plain http off this computer
        transport,         // no HTTP answer came
    };
    Kind kind = Kind::malformedResponse;
    std::int64_t status = 0;
    std::string detail;
    std::int64_t saved = 0;
    std::int64_t total = 0;
    TeamCloudTransportError transportError;
    bool operator==(const TeamCloudClientError&) const = default;

    static TeamCloudClientError of(Kind kind) { return {.kind = kind}; }
    static TeamCloudClientError http(std::int64_t status, std::string detail) {
        return {.kind = Kind::http, .status = status, .detail = std::move(detail)};
    }
    static TeamCloudClientError keychainStatus(Kind kind, std::int32_t status) {
        return {.kind = kind, .status = status};
    }
    static TeamCloudClientError partlySaved(std::int64_t saved, std::int64_t total, std::int32_t status) {
        return {.kind = Kind::teamKeyPartlySaved, .status = status, .saved = saved, .total = total};
    }
    static TeamCloudClientError transport(TeamCloudTransportError error) {
        return {.kind = Kind::transport, .transportError = std::move(error)};
    }

    std::string message() const;
    static std::string httpOperatorMessage(std::int64_t status, const std::string& detail);
};

enum class TeamCloudAuthPolicy { standard, soft };

struct TeamCloudAuthOutcome {
    std::string message;
    bool credentialRejected = false;
    bool operator==(const TeamCloudAuthOutcome&) const = default;
};

// How the team screens judge a failed operation: its message, and whether
// the device credential must be treated as expired or revoked.
namespace TeamCloudAuthHandler {
TeamCloudAuthOutcome outcome(const TeamCloudClientError& error, TeamCloudAuthPolicy policy);
}

}  // namespace qevkit
