#pragma once
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// This device's enrolments in the keyring: one item per cloud address and
// team, and one index per address listing its teams and the active one.
// Account names are the SHA-256 (hex) of the address's service URL and
// "|" and the team id, so they reveal neither. An older layout of one item
// per address is migrated on first read. One lock serialises every
// operation of the process; none is held across a network request.
namespace TeamDeviceVault {

inline constexpr std::string_view kService = "com.marquent.vantorel.team-device";
inline constexpr std::string_view kLabel = "Vantorel team device";
inline constexpr std::string_view kIndexTeamId = "__teams_index__";

struct Snapshot {
    std::vector<TeamDeviceCredentials> teams;  // active first
    std::optional<TeamDeviceCredentials> active;
    std::optional<std::int32_t> unreadable;
    bool operator==(const Snapshot&) const = default;
};

template <typename T>
using Outcome = std::expected<T, TeamCloudClientError>;

std::mutex& vaultLock();

Outcome<std::optional<TeamDeviceCredentials>> active(const std::string& endpoint, const KeychainPrimitives& calls);
Snapshot snapshot(const std::string& endpoint, const KeychainPrimitives& calls);
Outcome<void> setActive(const std::string& endpoint, const std::string& teamId, const KeychainPrimitives& calls);

// With `vaultLock` held by the caller.
Outcome<std::optional<TeamDeviceCredentials>> activeUnlocked(const std::string& endpoint,
                                                             const KeychainPrimitives& calls);
Outcome<std::vector<TeamDeviceCredentials>> listUnlocked(const std::string& endpoint, const KeychainPrimitives& calls);
Outcome<void> saveUnlocked(const TeamDeviceCredentials& credentials, const KeychainPrimitives& calls);
// Whether the index of the address can be read (enrolment checks it before
// it sends anything).
Outcome<void> checkIndexReadableUnlocked(const std::string& endpoint, const KeychainPrimitives& calls);

std::optional<std::string> account(const std::string& endpoint, const std::string& teamId);
std::optional<std::string> legacyAccount(const std::string& endpoint);

// The status a failure carries, -26275 when it carries none.
std::int32_t statusOf(const TeamCloudClientError& error);

}  // namespace TeamDeviceVault

}  // namespace qevkit
