#pragma once
#include <expected>
#include <optional>
#include <stop_token>
#include <string>

#include "qevkit/team/cloud/keychain_primitives.h"
#include "qevkit/team/cloud/team_cloud_error.h"
#include "qevkit/team/cloud/team_cloud_http.h"
#include "qevkit/team/cloud/team_device_credentials.h"

namespace qevkit {

// The kinds of token a user pastes into the team's fields.
namespace TeamTokenVocabulary {
enum class Kind { invite, deviceBearer, other, bootstrapSecret };
Kind kind(std::string_view text);
// The message to show instead of enrolling; none when the text may be sent.
std::optional<std::string> enrollValidationError(std::string_view text);
}  // namespace TeamTokenVocabulary

struct TeamEnrolmentRequest {
    std::string endpoint;
    std::string inviteCode;
    std::string deviceName;  // empty: "This computer"
    std::string handle;      // empty: not sent
};

// Enrols this device with a one-use invite: a fresh P-256 key pair, the
// public half and the invite sent (never to plain http off this computer),
// the answer saved with the private half in the device vault, where the
// team becomes the active one. The vault's lock is never held across the
// request.
std::expected<TeamDeviceCredentials, TeamCloudClientError> enrolDevice(TeamCloudHttp& http,
                                                                       const KeychainPrimitives& deviceVault,
                                                                       const TeamEnrolmentRequest& request,
                                                                       std::stop_token stop = {});

}  // namespace qevkit
