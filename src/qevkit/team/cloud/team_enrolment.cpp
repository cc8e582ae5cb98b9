/*
 * Sorts pasted team tokens by prefix into enrol-or-refuse messages, and enrols this device with a
 * team cloud. Enrolment runs in three steps: under the vault lock it checks that the address's
 * index is readable; with the lock released it makes a key pair and posts the invite; then it
 * takes the lock again to save the returned credentials. Because the lock is dropped during the
 * request, the vault can change between the check and the save.
 */
#include "qevkit/team/cloud/team_enrolment.h"

#include "qevkit/foundation/core/ascii_trim.h"
#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_crypto.h"
#include "qevkit/team/cloud/team_device_vault.h"

namespace qevkit {

namespace TeamTokenVocabulary {

Kind kind(std::string_view text) {
    const std::string_view token = trimmedOf(text);
    // Prefixes are tested on the trimmed text in this order, so "vli_" and "vld_" are matched
    // before the broader "vl" test below.
    if (token.starts_with("vli_")) return Kind::invite;
    if (token.starts_with("vld_")) return Kind::deviceBearer;
    // Any other text starting with "vl", such as "vlx_123", is other; text without a "vl" prefix,
    // such as "abc12345", counts as a bootstrap secret.
    if (token.empty() || token.starts_with("vl")) return Kind::other;
    return Kind::bootstrapSecret;
}

std::optional<std::string> enrollValidationError(std::string_view text) {
    const std::string_view token = trimmedOf(text);
    if (token.empty()) return "Invite code required.";
    switch (kind(token)) {
        case Kind::invite: return std::nullopt;
        case Kind::deviceBearer:
            return "That looks like a device bearer (vld_\u2026). Enroll needs an invite (vli_\u2026). Mint with: bash "
                   "scripts/mint-invite.sh \u2014 or create an invite after another computer is enrolled as "
                   "owner/admin.";
        case Kind::bootstrapSecret:
            return "That looks like a bootstrap secret, not an invite. Bootstrap creates teams (operator only). Enroll "
                   "needs vli_\u2026 from mint-invite.sh or an enrolled admin.";
        case Kind::other: break;
    }
    // Only the other kind reaches here. Length counts Unicode characters, not bytes: "vlx_1" (5)
    // is refused, while "vlx_12345" (9) passes.
    if (UnicodeText::characterCount(token) < 8)
        return "Invite code too short. Expect vli_\u2026 from mint-invite.sh or Team admin.";
    return std::nullopt;
}

}  // namespace TeamTokenVocabulary

std::expected<TeamDeviceCredentials, TeamCloudClientError> enrolDevice(TeamCloudHttp& http,
                                                                       const KeychainPrimitives& deviceVault,
                                                                       const TeamEnrolmentRequest& request,
                                                                       std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(request.endpoint, "v1/enroll");
    if (!url) return std::unexpected(url.error());
    {
        // The lock is scoped to this block, so it is released before the network request, and an
        // unreadable index fails before anything is sent.
        std::lock_guard lock(TeamDeviceVault::vaultLock());
        auto readable = TeamDeviceVault::checkIndexReadableUnlocked(request.endpoint, deviceVault);
        if (!readable) return std::unexpected(readable.error());
    }
    // The key pair is made only after the index check; if generation fails, a cryptography error
    // is returned and no request is sent.
    auto pair = TeamCrypto::newKeyPair();
    if (!pair) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::cryptography));
    nlohmann::json body{{"inviteCode", request.inviteCode},
                        {"publicKey", Base64::encode(pair->publicKey)},
                        {"deviceName", request.deviceName.empty() ? std::string("This computer") : request.deviceName}};
    if (!request.handle.empty()) body["handle"] = request.handle;
    auto reply = TeamCloudFrame::send(
        http, {.url = *url, .method = "POST", .body = std::move(body), .bodyCarriesSecret = true}, stop);
    if (!reply) return std::unexpected(reply.error());
    namespace M = JsonMembers;
    auto token = M::text(*reply, "deviceToken");
    auto deviceId = M::text(*reply, "deviceId");
    auto memberId = M::text(*reply, "memberId");
    auto teamId = M::text(*reply, "teamId");
    auto role = M::text(*reply, "role");
    // All five members must be present as text; if any one is missing the reply is malformed and
    // nothing is saved.
    if (!token || !deviceId || !memberId || !teamId || !role)
        return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    TeamDeviceCredentials credentials{request.endpoint, std::move(*teamId), std::move(*memberId), std::move(*deviceId),
                                      std::move(*role), std::move(*token),  pair->privateKey};
    // This lock is held until return, so the save runs under it; a failed save returns its error
    // even though the request already succeeded.
    std::lock_guard lock(TeamDeviceVault::vaultLock());
    auto saved = TeamDeviceVault::saveUnlocked(credentials, deviceVault);
    if (!saved) return std::unexpected(saved.error());
    return credentials;
}

}  // namespace qevkit
