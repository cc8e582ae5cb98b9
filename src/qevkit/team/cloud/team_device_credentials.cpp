/*
 * Converts a device's team enrolment to and from a JSON object, storing the private key as base64
 * text and every other field as a plain string.
 */
#include "qevkit/team/cloud/team_device_credentials.h"

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/json_members.h"

namespace qevkit {

nlohmann::json TeamDeviceCredentials::toJson() const {
    // Member names here must match the names fromJson reads. The private key is base64-encoded
    // because it is raw bytes.
    return {{"endpoint", endpoint},
            {"teamId", teamId},
            {"memberId", memberId},
            {"deviceId", deviceId},
            {"role", role},
            {"deviceToken", deviceToken},
            {"privateKey", Base64::encode(privateKey)}};
}

std::optional<TeamDeviceCredentials> TeamDeviceCredentials::fromJson(const nlohmann::json& json) {
    namespace M = JsonMembers;
    auto endpoint = M::text(json, "endpoint");
    auto teamId = M::text(json, "teamId");
    auto memberId = M::text(json, "memberId");
    auto deviceId = M::text(json, "deviceId");
    auto role = M::text(json, "role");
    auto token = M::text(json, "deviceToken");
    auto keyText = M::text(json, "privateKey");
    // One missing or non-string member, e.g. no "role", rejects the whole record; members other
    // than these seven are not read.
    if (!endpoint || !teamId || !memberId || !deviceId || !role || !token || !keyText) return std::nullopt;
    // A key that fails strict base64 decoding rejects the record, just like a missing member.
    auto key = Base64::decodeStrict(*keyText);
    if (!key) return std::nullopt;
    return TeamDeviceCredentials{std::move(*endpoint), std::move(*teamId), std::move(*memberId), std::move(*deviceId),
                                 std::move(*role),     std::move(*token),  std::move(*key)};
}

}  // namespace qevkit
