#pragma once
#include <expected>
#include <map>
#include <string>

#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_error.h"

namespace qevkit {

// The devices whose keys the owner confirmed on this computer, per
// endpoint and team: device id to its 64-byte public key. A team key is
// wrapped only to these, so a key the service slipped into the list never
// receives one. Kept in the keyring beside the team keys.
namespace TeamConfirmedDevices {

inline constexpr std::string_view kService = "com.marquent.vantorel.team-confirmed-device";
inline constexpr std::string_view kLabel = "Vantorel confirmed team devices";

using Confirmed = std::map<std::string, std::string>;  // device id -> raw public key

std::expected<Confirmed, TeamCloudClientError> load(const std::string& endpoint, const std::string& teamId,
                                                    const KeychainPrimitives& calls);
// Adds or replaces the confirmed key of each device given.
std::expected<void, TeamCloudClientError> confirm(const std::string& endpoint, const std::string& teamId,
                                                  const Confirmed& devices, const KeychainPrimitives& calls);

}  // namespace TeamConfirmedDevices

}  // namespace qevkit
