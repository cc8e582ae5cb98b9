/*
 * Fetches an organisation and its teams, creates sibling teams and invites, and judges whether the
 * teams' published enterprise hashes agree. orgCall builds the URL from the credentials' endpoint,
 * sends the device token as bearer, and switches to POST whenever a body is given. Each TeamOrg
 * function reads its reply through TeamJsonReply, which gathers missing or mistyped members, so a
 * single ok() check decides the outcome. Every bylaw predicate starts from
 * enterpriseHashesPublished, and the status label tries the predicates in a fixed order.
 */
#include "qevkit/team/cloud/team_org.h"

#include <algorithm>
#include <map>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_request.h"
#include "qevkit/team/cloud/team_json_reply.h"

namespace qevkit {

namespace {

using Value = nlohmann::json::value_t;

// `full` adds the three members that only the org listing carries. A created sibling team is
// parsed without them, so their absence there is not an error. The last three slots start empty
// and are filled only when `full` is set.
std::optional<TeamOrgSnapshot::TeamRow> orgTeamRowOf(const nlohmann::json& json, bool full) {
    TeamJsonReply r(json);
    TeamOrgSnapshot::TeamRow row{
        r.text("id"), r.text("name"), r.optionalInteger("createdAt"), r.optionalText("orgId"), std::nullopt,
        std::nullopt, std::nullopt};
    if (full) {
        row.isCurrent = r.optionalFlag("isCurrent");
        row.enterpriseHash = r.optionalText("enterpriseHash");
        row.groupHash = r.optionalText("groupHash");
    }
    if (!r.ok()) return std::nullopt;
    return row;
}

TeamCloudClientError incompleteOrg() { return TeamCloudClientError::of(TeamCloudClientError::Kind::malformedResponse); }

std::expected<nlohmann::json, TeamCloudClientError> orgCall(TeamCloudHttp& http,
                                                            const TeamDeviceCredentials& credentials, const char* path,
                                                            std::optional<nlohmann::json> body, std::stop_token stop) {
    auto url = TeamCloudFrame::addressOf(credentials.endpoint, path);
    if (!url) return std::unexpected(url.error());
    TeamCloudRequest request{.url = *url, .body = std::move(body), .bearer = credentials.deviceToken};
    // Without a body the request keeps TeamCloudRequest's default method; any body, even an empty
    // object, makes it POST.
    if (request.body) request.method = "POST";
    return TeamCloudFrame::send(http, request, stop);
}

}  // namespace

// Every member is read before ok() is checked, because TeamJsonReply accumulates failures; the
// teams array is iterated only after that check passes. A single malformed team row rejects the
// whole snapshot.
std::optional<TeamOrgSnapshot> TeamOrgSnapshot::fromJson(const nlohmann::json& json) {
    TeamJsonReply r(json);
    TeamJsonReply org(r.member("org", Value::object));
    TeamOrgSnapshot snapshot{
        {org.text("id"), org.text("name"), org.optionalInteger("createdAt")}, r.text("currentTeamId"), {}};
    const auto& teams = r.member("teams", Value::array);
    if (!r.ok() || !org.ok()) return std::nullopt;
    for (const auto& element : teams) {
        auto row = orgTeamRowOf(element, true);
        if (!row) return std::nullopt;
        snapshot.teams.push_back(std::move(*row));
    }
    return snapshot;
}

// Teams with no hash or an empty hash are skipped, so an empty string never counts as published.
// Duplicates are kept so the mode can count them.
std::vector<std::string> TeamOrgSnapshot::enterpriseHashesPublished() const {
    std::vector<std::string> out;
    for (const auto& t : teams)
        if (t.enterpriseHash && !t.enterpriseHash->empty()) out.push_back(*t.enterpriseHash);
    return out;
}

namespace {
// True for an empty list, since all_of over nothing holds. Each caller guards size or emptiness
// before relying on it.
bool allEqualFirst(const std::vector<std::string>& hashes) {
    return std::ranges::all_of(hashes, [&](const auto& h) { return h == hashes.front(); });
}
}  // namespace

// Needs at least two teams, every one of them publishing, all with the same hash. Example: hashes
// a,a,a give aligned; a,a and one unset give partial instead.
bool TeamOrgSnapshot::enterpriseBylawAligned() const {
    const auto p = enterpriseHashesPublished();
    return teams.size() >= 2 && p.size() == teams.size() && allEqualFirst(p);
}

// Needs two published hashes that differ, however many teams published nothing. Example: a,b and
// one unset is drift, not partial.
bool TeamOrgSnapshot::enterpriseBylawDrift() const {
    const auto p = enterpriseHashesPublished();
    return p.size() >= 2 && !allEqualFirst(p);
}

// Needs at least two teams, some but not all of them published, and the published hashes agreeing.
// A single team is never partial or aligned.
bool TeamOrgSnapshot::enterpriseBylawPartial() const {
    const auto p = enterpriseHashesPublished();
    return teams.size() >= 2 && !p.empty() && p.size() < teams.size() && allEqualFirst(p);
}

// Counts are tallied first. The list is then walked in team order, and a hash replaces `best` only
// on a strictly higher count, which gives ties to the earlier team. Example: b,a,a,b gives a=2 and
// b=2, so best stays b.
std::optional<std::string> TeamOrgSnapshot::enterpriseHashMode() const {
    const auto p = enterpriseHashesPublished();
    if (p.empty()) return std::nullopt;
    std::map<std::string, std::size_t> counts;
    for (const auto& h : p) ++counts[h];
    std::string best = p.front();
    for (const auto& h : p)
        if (counts[h] > counts[best]) best = h;
    return best;
}

// With two or more teams exactly one of the four labels applies: drift, aligned, partial, or unset
// when nothing is published. Fewer than two teams gets none.
std::optional<std::string> TeamOrgSnapshot::enterpriseBylawStatusLabel() const {
    if (enterpriseBylawDrift()) return "E DRIFT";
    if (enterpriseBylawAligned()) return "E ALIGNED";
    if (enterpriseBylawPartial()) return "E PARTIAL";
    if (teams.size() < 2) return std::nullopt;
    if (enterpriseHashesPublished().empty()) return "E unset";
    return std::nullopt;
}

// Applies only under drift. A team absent from the list, or one publishing nothing, is never an
// outlier. Example: hashes a,a,b give mode a, so the third team is the outlier.
bool TeamOrgSnapshot::enterpriseHashIsDriftOutlier(const std::string& teamId) const {
    if (!enterpriseBylawDrift()) return false;
    const auto mode = enterpriseHashMode();
    const auto team = std::ranges::find(teams, teamId, &TeamRow::id);
    if (!mode || team == teams.end() || !team->enterpriseHash || team->enterpriseHash->empty()) return false;
    return *team->enterpriseHash != *mode;
}

// Returns copies, in org order, of the org's teams whose ids are not in the local set.
std::vector<TeamOrgSnapshot::TeamRow> TeamOrgSnapshot::teamsNotEnrolled(
    const std::set<std::string>& localTeamIds) const {
    std::vector<TeamRow> out;
    for (const auto& t : teams)
        if (!localTeamIds.contains(t.id)) out.push_back(t);
    return out;
}

// Maps each status label to its localised help text; any other string is returned unchanged.
std::string TeamOrgSnapshot::enterpriseBylawOperatorHelp(const std::string& label) {
    const L10n& l10n = L10n::shared();
    if (label == "E DRIFT") return l10n.t("vl.services.enterpriseHashesDisagreeAcrossOrg");
    if (label == "E PARTIAL") return l10n.t("vl.services.someOrgTeamsLackA");
    if (label == "E unset") return l10n.t("vl.services.noOrgTeamHasPublished");
    if (label == "E ALIGNED") return l10n.t("vl.services.everyOrgTeamReportsThe");
    return label;
}

namespace TeamOrg {

// A reply that fails to parse becomes malformedResponse. URL and send errors pass through
// unchanged.
std::expected<TeamOrgSnapshot, TeamCloudClientError> fetchOrg(TeamCloudHttp& http,
                                                              const TeamDeviceCredentials& credentials,
                                                              std::stop_token stop) {
    auto reply = orgCall(http, credentials, "v1/org", std::nullopt, stop);
    if (!reply) return std::unexpected(reply.error());
    auto snapshot = TeamOrgSnapshot::fromJson(*reply);
    if (!snapshot) return std::unexpected(incompleteOrg());
    return *snapshot;
}

// The reply must carry orgId, ownerInviteCode, and a team object with at least id and name; note
// is optional. The team row is parsed in its short form.
std::expected<TeamSiblingCreated, TeamCloudClientError> createSiblingTeam(TeamCloudHttp& http,
                                                                          const TeamDeviceCredentials& credentials,
                                                                          const std::string& name,
                                                                          std::stop_token stop) {
    auto reply = orgCall(http, credentials, "v1/org/teams", nlohmann::json{{"name", name}}, stop);
    if (!reply) return std::unexpected(reply.error());
    TeamJsonReply r(*reply);
    TeamSiblingCreated created{r.text("orgId"), {}, r.text("ownerInviteCode"), r.optionalText("note")};
    auto team = orgTeamRowOf(r.member("team", Value::object), false);
    if (!r.ok() || !team) return std::unexpected(incompleteOrg());
    created.team = std::move(*team);
    return created;
}

// inviteCode and role are required in the reply; maxUses and expiresAt may be absent.
std::expected<TeamInviteCreated, TeamCloudClientError> createInvite(TeamCloudHttp& http,
                                                                    const TeamDeviceCredentials& credentials,
                                                                    const std::string& role, std::int64_t maxUses,
                                                                    std::stop_token stop) {
    auto reply = orgCall(http, credentials, "v1/invites", nlohmann::json{{"role", role}, {"maxUses", maxUses}}, stop);
    if (!reply) return std::unexpected(reply.error());
    TeamJsonReply r(*reply);
    TeamInviteCreated created{r.text("inviteCode"), r.text("role"), r.optionalInteger("maxUses"),
                              r.optionalInteger("expiresAt")};
    if (!r.ok()) return std::unexpected(incompleteOrg());
    return created;
}

}  // namespace TeamOrg

}  // namespace qevkit
