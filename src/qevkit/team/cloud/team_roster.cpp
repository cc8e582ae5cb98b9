/*
 * Reads the team's device list from the service, turns each device into a roster row with a short
 * key fingerprint, and asks the service to revoke a device. fetchDevices checks the whole reply
 * through rowOf and optionalInteger and fails as malformedResponse on the first bad row.
 * teamRoster builds on it and swaps each public key for fingerprintOf's grouped digest.
 * revokeDevice checks the role with teamRoleKey before sending anything.
 */
#include "qevkit/team/cloud/team_roster.h"

#include <algorithm>

#include "qevkit/foundation/core/base64.h"
#include "qevkit/foundation/core/json_members.h"
#include "qevkit/foundation/core/sha256_hex.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/net/url_escape.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"
#include "qevkit/team/cloud/team_cloud_request.h"

namespace qevkit {

// Each byte goes through std::tolower after a cast to unsigned char, since negative char values
// are undefined for it; "Owner" and "OWNER" both give "owner".
std::string teamRoleKey(std::string_view role) {
    std::string out(role);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

namespace TeamRoster {

namespace {

TeamCloudClientError incompleteRoster() {
    return TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse);
}

// An optional whole number: absent or null is none; any other type spoils
// the reply.
bool optionalInteger(const nlohmann::json& row, const char* key, std::optional<std::int64_t>& out) {
    // Returns true with `out` untouched when the key is missing or null; otherwise `out` takes the
    // parsed integer, and false means the member held some other type.
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return true;
    out = JsonMembers::integer(row, key);
    return out.has_value();
}

std::optional<TeamDeviceRow> rowOf(const nlohmann::json& json) {
    namespace M = JsonMembers;
    auto id = M::text(json, "id");
    auto memberId = M::text(json, "memberId");
    auto role = M::text(json, "role");
    auto name = M::text(json, "name");
    auto key = M::text(json, "publicKey");
    auto created = M::integer(json, "createdAt");
    // All six members are required; one missing or of the wrong type drops the row, and
    // fetchDevices then fails the whole reply.
    if (!id || !memberId || !role || !name || !key || !created) return std::nullopt;
    TeamDeviceRow row{*id, *memberId, *role, *name, *key, *created, std::nullopt, std::nullopt};
    if (!optionalInteger(json, "lastSeenAt", row.lastSeenAt) || !optionalInteger(json, "revokedAt", row.revokedAt))
        return std::nullopt;
    return row;
}

}  // namespace

std::string fingerprintOf(std::string_view base64PublicKey) {
    const auto key = Base64::decodeStrict(base64PublicKey);
    // Text that is not strict base64, or does not decode to exactly 64 bytes, gives the empty
    // fingerprint.
    if (!key || key->size() != 64) return {};
    const std::string digest = sha256Hex(*key).substr(0, 20);
    std::string out;
    // Twenty hex digits split every four characters give five groups joined by single spaces, e.g.
    // "1a2b3c4d5e6f7a8b9c0d" becomes "1a2b 3c4d 5e6f 7a8b 9c0d" (24 characters).
    for (std::size_t i = 0; i < digest.size(); i += 4) {
        if (i) out += ' ';
        out += digest.substr(i, 4);
    }
    return out;
}

std::expected<std::vector<TeamDeviceRow>, TeamCloudClientError> fetchDevices(TeamCloudHttp& http,
                                                                             const TeamDeviceCredentials& credentials,
                                                                             std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/devices");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(
        http,
        {.url = TeamCloudEndpoint::withQuery(*url, "teamId", credentials.teamId), .bearer = credentials.deviceToken},
        stop);
    if (!reply) return std::unexpected(reply.error());
    // The reply must name a team and carry a devices array; an empty array is a valid, empty
    // roster.
    if (!JsonMembers::text(*reply, "teamId")) return std::unexpected(incompleteRoster());
    const auto devices = reply->find("devices");
    if (devices == reply->end() || !devices->is_array()) return std::unexpected(incompleteRoster());
    std::vector<TeamDeviceRow> rows;
    for (const auto& element : *devices) {
        auto row = rowOf(element);
        // One malformed element fails the whole fetch instead of returning the rows before it.
        if (!row) return std::unexpected(incompleteRoster());
        rows.push_back(std::move(*row));
    }
    return rows;
}

std::expected<std::vector<TeamDevicePresence>, TeamCloudClientError> teamRoster(
    TeamCloudHttp& http, const TeamDeviceCredentials& credentials, std::stop_token stop) {
    auto rows = fetchDevices(http, credentials, stop);
    if (!rows) return std::unexpected(rows.error());
    std::vector<TeamDevicePresence> out;
    for (const auto& row : *rows)
        out.push_back({row.id, row.memberId, row.role, row.name, row.createdAt, row.lastSeenAt, row.revokedAt,
                       fingerprintOf(row.publicKey)});
    return out;
}

std::expected<TeamDeviceRevocation, TeamCloudClientError> revokeDevice(TeamCloudHttp& http,
                                                                       const TeamDeviceCredentials& credentials,
                                                                       const std::string& deviceId,
                                                                       std::stop_token stop) {
    // Any casing of "member" is refused locally with a 403 and a localized message, before any
    // request is sent.
    if (teamRoleKey(credentials.role) == "member")
        return std::unexpected(TeamCloudClientError::http(403, L10n::shared().t("vl.services.onlyATeamOwnerOr")));
    auto url = TeamCloudFrame::addressOf(credentials.endpoint,
                                         "v1/devices/" + UrlEscape::encoded(deviceId) + "/revoke");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(http, {.url = *url, .method = "POST", .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    auto id = JsonMembers::text(*reply, "deviceId");
    auto revoked = JsonMembers::flag(*reply, "revoked");
    auto at = JsonMembers::integer(*reply, "revokedAt");
    // A reply with revoked false counts as malformed, just like one missing any of the three
    // members.
    if (!id || !revoked || !at || !*revoked) return std::unexpected(incompleteRoster());
    return TeamDeviceRevocation{*id, *at};
}

}  // namespace TeamRoster

}  // namespace qevkit
