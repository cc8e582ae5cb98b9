#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qevkit {

// This device's enrolment in one team of one cloud address.
struct TeamDeviceCredentials {
    std::string endpoint;  // as given to enrolment
    std::string teamId;
    std::string memberId;
    std::string deviceId;
    std::string role;
    std::string deviceToken;
    std::string privateKey;  // the 32-byte P-256 scalar
    bool operator==(const TeamDeviceCredentials&) const = default;

    nlohmann::json toJson() const;
    // None unless every key is there with its type and the key is base64.
    static std::optional<TeamDeviceCredentials> fromJson(const nlohmann::json& json);
};

}  // namespace qevkit
