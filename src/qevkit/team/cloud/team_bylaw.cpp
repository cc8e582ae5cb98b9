/*
 * Reads the team cloud's bylaw answer into a TeamBylawEffectiveResponse and sends the device's
 * acknowledgement of the hashes it applied. fromJson first requires the top-level fields and the
 * "effective" object, then reads the composed text, its ranks and the two optional layers, and
 * rejects the whole reply if any of them is malformed. The two helper readers share one `ok` flag
 * that they only ever lower. fetchBylawEffective and ackBylaw each build the address from the
 * credentials' endpoint, send with the device token, and turn an unreadable answer into
 * malformedResponse.
 */
#include "qevkit/team/cloud/team_bylaw.h"

#include "qevkit/foundation/core/unicode_text.h"
#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_json_reply.h"

namespace qevkit {

namespace {

using Value = nlohmann::json::value_t;

// A non-empty hash gives the letter and the hash's first six code points, so "1a2b3c4d" gives "E
// 1a2b3c". An empty or missing hash with a layer gives the letter alone; with neither, the middle
// dot. A non-empty hash wins even when the layer is absent.
std::string bylawHashShort(const std::optional<std::string>& hash, bool hasLayer, std::string_view letter) {
    if (hash && !hash->empty()) return std::string(letter) + " " + UnicodeText::firstCodePoints(*hash, 6);
    if (hasLayer) return std::string(letter);
    return "\u00B7";
}

// A layer, none when absent or null; `ok` false when it is malformed.
std::optional<TeamBylawLayerDTO> bylawLayerOf(const nlohmann::json& json, const char* key, bool& ok) {
    const auto it = json.find(key);
    // An absent or null layer is not an error, so `ok` is left as it is.
    if (it == json.end() || it->is_null()) return std::nullopt;
    TeamJsonReply r(*it);
    TeamBylawLayerDTO layer{r.optionalText("scope"), r.text("version"),          r.text("title"),
                            r.text("body"),          r.text("bodyHash"),         r.flag("enforced"),
                            r.integer("updatedAt"),  r.optionalText("updatedBy")};
    // The layer is returned even when malformed; the caller's `ok` makes the whole reply fail.
    if (!r.ok()) ok = false;
    return layer;
}

// The same rule as the layers: an absent or null "ranks" is none; a present one must read as a
// list of texts.
std::optional<std::vector<std::string>> bylawRanksOf(const nlohmann::json& json, bool& ok) {
    const auto it = json.find("ranks");
    if (it == json.end() || it->is_null()) return std::nullopt;
    auto ranks = JsonMembers::texts(json, "ranks");
    if (!ranks) ok = false;
    return ranks;
}

}  // namespace

std::string TeamBylawEffectiveResponse::enterpriseHashShort() const {
    return bylawHashShort(effective.enterpriseHash, enterprise.has_value(), "E");
}

std::string TeamBylawEffectiveResponse::groupHashShort() const {
    return bylawHashShort(effective.groupHash, group.has_value(), "G");
}

std::optional<TeamBylawEffectiveResponse> TeamBylawEffectiveResponse::fromJson(const nlohmann::json& json) {
    TeamJsonReply r(json);
    TeamBylawEffectiveResponse out;
    out.teamId = r.text("teamId");
    out.orgId = r.optionalText("orgId");
    out.law = r.optionalText("law");
    const auto& effectiveJson = r.member("effective", Value::object);
    // Return here if teamId, orgId, law or "effective" failed, before "effective" is read field by
    // field.
    if (!r.ok()) return std::nullopt;
    TeamJsonReply e(effectiveJson);
    // Ranks start as none and are filled below from the raw "effective" object.
    out.effective = {e.text("body"),
                     e.text("hash"),
                     e.optionalText("enterpriseHash"),
                     e.optionalText("groupHash"),
                     e.optionalFlag("enforced"),
                     std::nullopt};
    // Starts from the effective reads and is only lowered by the helpers, so one bad part sinks
    // the reply.
    bool ok = e.ok();
    out.effective.ranks = bylawRanksOf(effectiveJson, ok);
    // The layers sit at the top level of the reply, beside "effective", not inside it.
    out.enterprise = bylawLayerOf(json, "enterprise", ok);
    out.group = bylawLayerOf(json, "group", ok);
    if (!ok) return std::nullopt;
    return out;
}

namespace TeamBylaw {

std::expected<TeamBylawEffectiveResponse, TeamCloudClientError> fetchBylawEffective(
    TeamCloudHttp& http, const TeamDeviceCredentials& credentials, std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/bylaws/effective");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(http, {.url = *url, .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    auto answer = TeamBylawEffectiveResponse::fromJson(*reply);
    // A transport or HTTP error passes through unchanged; only a reply that fromJson refuses
    // becomes malformedResponse.
    if (!answer) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    return *answer;
}

std::expected<void, TeamCloudClientError> ackBylaw(TeamCloudHttp& http, const TeamDeviceCredentials& credentials,
                                                   const std::string& effectiveHash,
                                                   const std::optional<std::string>& enterpriseHash,
                                                   const std::optional<std::string>& groupHash,
                                                   const std::optional<std::string>& deviceHash, std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/bylaws/device-ack");
    if (!url) return std::unexpected(url.error());
    // effectiveHash is always sent; each optional hash is added only when present.
    nlohmann::json body{{"effectiveHash", effectiveHash}};
    if (enterpriseHash) body["enterpriseHash"] = *enterpriseHash;
    if (groupHash) body["groupHash"] = *groupHash;
    if (deviceHash) body["deviceHash"] = *deviceHash;
    auto reply = TeamCloudFrame::send(
        http, {.url = *url, .method = "POST", .body = std::move(body), .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    TeamJsonReply r(*reply);
    // The reply's "ok" is read only so that a wrongly typed one makes the reply malformed; its
    // value does not change the result.
    r.optionalFlag("ok");
    if (!r.ok()) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    return {};
}

}  // namespace TeamBylaw

}  // namespace qevkit
