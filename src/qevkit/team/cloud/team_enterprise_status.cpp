/*
 * Parses the team cloud's enterprise status reply into TeamEnterpriseStatus, and fetches that
 * reply with the device bearer. Parsing is strict: required members are read through one
 * TeamJsonReply per nested section. A single missing or mistyped required member makes fromJson
 * return none, which enterpriseStatus reports as a malformed response. The identity, transport and
 * bylaw sections are optional, but when present they must be objects whose members are well typed.
 */
#include "qevkit/team/cloud/team_enterprise_status.h"

#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_json_reply.h"

namespace qevkit {

namespace {

using Value = nlohmann::json::value_t;
using Status = TeamEnterpriseStatus;

// An optional nested object: absent or null is none; another type spoils
// the reply.
const nlohmann::json* nestedObject(const nlohmann::json& json, const char* key, bool& ok) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return nullptr;
    // A wrong type marks the reply as spoiled but still returns null, so the caller skips the
    // section and sees the failure through ok.
    if (!it->is_object()) ok = false;
    return it->is_object() ? &*it : nullptr;
}

Status::Controls controlsOf(TeamJsonReply& r) {
    Status::Controls c;
    // Members read with flag are required, and a missing one clears the reply's ok; optionalFlag
    // members may be absent or null and then stay unset.
    c.roleGatedInvites = r.flag("roleGatedInvites");
    c.wrappedKeyRotation = r.flag("wrappedKeyRotation");
    c.deviceRevocation = r.flag("deviceRevocation");
    c.clientEncryptedPresence = r.optionalFlag("clientEncryptedPresence");
    c.presenceStream = r.optionalFlag("presenceStream");
    c.metadataAudit = r.flag("metadataAudit");
    c.bylawHierarchy = r.optionalFlag("bylawHierarchy");
    c.bylawEnterpriseOverGroupOverDevice = r.optionalFlag("bylawEnterpriseOverGroupOverDevice");
    c.orgMultiTeam = r.optionalFlag("orgMultiTeam");
    c.orgEnterpriseBylawFanOut = r.optionalFlag("orgEnterpriseBylawFanOut");
    c.siemExport = r.flag("siemExport");
    c.webhookAudit = r.optionalFlag("webhookAudit");
    c.slackNotify = r.optionalFlag("slackNotify");
    c.teamsNotify = r.optionalFlag("teamsNotify");
    c.connectorsCatalog = r.optionalFlag("connectorsCatalog");
    c.oidcEnrollment = r.flag("oidcEnrollment");
    c.saml = r.flag("saml");
    c.scim = r.flag("scim");
    return c;
}

std::optional<Status::BylawMeta> bylawMetaOf(const nlohmann::json& json) {
    TeamJsonReply r(json);
    Status::BylawMeta meta;
    // If hierarchy is absent or null, the field stays unset; an array sets it even when empty, so
    // [] and an absent member give different results.
    if (const auto it = json.find("hierarchy"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) return std::nullopt;
        meta.hierarchy.emplace();
        for (const auto& layer : *it) {
            // A single non-string entry, as in ["enterprise", 3], rejects the whole bylaw section.
            if (!layer.is_string()) return std::nullopt;
            meta.hierarchy->push_back(layer.get<std::string>());
        }
    }
    meta.law = r.optionalText("law");
    meta.posture = r.optionalText("posture");
    meta.kestruneRemainsZeroKnowledge = r.optionalFlag("kestruneRemainsZeroKnowledge");
    meta.enterprisePublishFansOutToOrgTeams = r.optionalFlag("enterprisePublishFansOutToOrgTeams");
    meta.groupPublishIsTeamScoped = r.optionalFlag("groupPublishIsTeamScoped");
    // This catches optional members of the wrong type, such as a numeric law.
    if (!r.ok()) return std::nullopt;
    return meta;
}

}  // namespace

std::optional<TeamEnterpriseStatus> TeamEnterpriseStatus::fromJson(const nlohmann::json& json) {
    TeamJsonReply r(json);
    Status status;
    status.teamId = r.text("teamId");
    status.posture = r.text("posture");
    // member returns a shared empty value when the key is missing or is not an object. A reply
    // built over that value starts not ok, so its reads fail and the combined check below catches
    // it.
    TeamJsonReply content(r.member("content", Value::object));
    status.content = {content.flag("serverCanDecrypt"), content.flag("serverCanUnwrapTeamKeys")};
    TeamJsonReply storage(r.member("storage", Value::object));
    status.storage = {storage.text("driver"), storage.flag("appendOnlyRecords")};
    TeamJsonReply controls(r.member("controls", Value::object));
    status.controls = controlsOf(controls);
    TeamJsonReply offboarding(r.member("offboarding", Value::object));
    status.offboarding = {offboarding.flag("deviceRevocationRequired"),
                          offboarding.flag("idpDeprovisioningAutoRevokes")};
    // The required sections are checked together only after all are read; reading on after a
    // failure does no harm, because failed reads return defaults.
    if (!r.ok() || !content.ok() || !storage.ok() || !controls.ok() || !offboarding.ok()) return std::nullopt;
    bool ok = true;
    // ok is shared across the three optional sections, so a wrongly typed earlier section still
    // fails the whole status.
    if (const auto* identity = nestedObject(json, "identity", ok)) {
        TeamJsonReply i(*identity);
        status.identity = Identity{i.optionalInteger("deviceTokenTtlMs")};
        ok = ok && i.ok();
    }
    if (const auto* transport = nestedObject(json, "transport", ok)) {
        TeamJsonReply t(*transport);
        status.transport = Transport{t.optionalFlag("requireHttps"), t.optionalFlag("trustProxy")};
        ok = ok && t.ok();
    }
    if (const auto* bylaw = nestedObject(json, "bylaw", ok)) {
        status.bylaw = bylawMetaOf(*bylaw);
        // The optional converts to false when bylawMetaOf rejected the section.
        ok = ok && status.bylaw;
    }
    if (!ok) return std::nullopt;
    return status;
}

namespace TeamEnterprise {

std::expected<TeamEnterpriseStatus, TeamCloudClientError> enterpriseStatus(TeamCloudHttp& http,
                                                                           const TeamDeviceCredentials& credentials,
                                                                           std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, "v1/enterprise/status");
    if (!url) return std::unexpected(url.error());
    auto reply = TeamCloudFrame::send(http, {.url = *url, .bearer = credentials.deviceToken}, stop);
    if (!reply) return std::unexpected(reply.error());
    auto status = TeamEnterpriseStatus::fromJson(*reply);
    // Every parse failure is reported as malformedResponse, and the specific reason is not kept.
    if (!status) return std::unexpected(TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse));
    return *status;
}

}  // namespace TeamEnterprise

}  // namespace qevkit
