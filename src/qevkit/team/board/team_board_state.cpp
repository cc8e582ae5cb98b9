/*
 * Derives what the team screens show from the board's stored fields, computing every value anew on
 * each call. rosterRows joins each roster device with its first presence record by device id,
 * marks this computer's row, asks keyTrustOf for the key's trust and stable-sorts the rows with
 * boardRowGoesFirst; keyConfirmationCandidates filters those same rows. The counts, role checks
 * and summaries read the roster, role, endpoint, probe, key and vault fields. Their texts come
 * from the given L10n or are fixed English. Answers that depend on time take nowMs.
 */
#include "qevkit/team/board/team_board_state.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_cloud_endpoint.h"

namespace qevkit {

namespace {

// An empty deviceId matches no row, so before a vault read supplies an identity no row counts as
// this computer, not even one whose id is empty.
bool boardRowIsThisComputer(const TeamBoardState& board, const TeamDevicePresence& device) {
    return !board.deviceId.empty() && device.id == board.deviceId;
}

// Whether `a` goes before `b`: not revoked first, then this computer, then
// an active presence record, then the latest seen.
bool boardRowGoesFirst(const TeamRosterRow& a, const TeamRosterRow& b, std::int64_t nowMs) {
    const bool aRevoked = a.device.revokedAt.has_value();
    const bool bRevoked = b.device.revokedAt.has_value();
    if (aRevoked != bRevoked) return !aRevoked;
    if (a.isThisComputer != b.isThisComputer) return a.isThisComputer;
    const bool aActive = a.presence && a.presence->isActiveAt(nowMs);
    const bool bActive = b.presence && b.presence->isActiveAt(nowMs);
    if (aActive != bActive) return aActive;
    // A device never seen counts as seen at 0, so it goes after any device with a positive
    // lastSeenAt. For example, 2000 against none gives 2000 > 0, so `a` goes first. Equal times
    // return false, and the stable sort keeps the cloud's order between such rows.
    return a.device.lastSeenAt.value_or(0) > b.device.lastSeenAt.value_or(0);
}

}  // namespace

// For this computer's own row, the roster's fingerprint is compared with the one derived from the
// local private key, and an empty local fingerprint gives unknown. For other rows the answer is
// unknown while confirmedDevices has not been read, unconfirmed when the id is absent, and
// otherwise confirmed or changed depending on whether the stored fingerprint equals the roster's.
TeamDeviceKeyTrust TeamBoardState::keyTrustOf(const TeamDevicePresence& device) const {
    if (boardRowIsThisComputer(*this, device)) {
        if (deviceFingerprint.empty()) return TeamDeviceKeyTrust::unknown;
        return device.fingerprint == deviceFingerprint ? TeamDeviceKeyTrust::confirmed : TeamDeviceKeyTrust::changed;
    }
    if (!confirmedDevices) return TeamDeviceKeyTrust::unknown;
    const auto found = confirmedDevices->find(device.id);
    if (found == confirmedDevices->end()) return TeamDeviceKeyTrust::unconfirmed;
    return found->second == device.fingerprint ? TeamDeviceKeyTrust::confirmed : TeamDeviceKeyTrust::changed;
}

std::vector<TeamRosterRow> TeamBoardState::rosterRows(std::int64_t nowMs) const {
    std::vector<TeamRosterRow> rows;
    rows.reserve(roster.size());
    for (const auto& device : roster) {
        TeamRosterRow row{device, std::nullopt, boardRowIsThisComputer(*this, device), keyTrustOf(device)};
        // Only the first presence record with a matching deviceId is used, and later records for
        // the same device are ignored. Devices without a record keep nullopt, so they never rank
        // as active in the sort.
        const auto match = std::ranges::find(presence, device.id, &TeamRemotePresence::deviceId);
        if (match != presence.end()) row.presence = *match;
        rows.push_back(std::move(row));
    }
    // stable_sort keeps the cloud's roster order among rows that the comparator ranks as equal.
    std::ranges::stable_sort(
        rows, [nowMs](const TeamRosterRow& a, const TeamRosterRow& b) { return boardRowGoesFirst(a, b, nowMs); });
    return rows;
}

// Counting goes through TeamActivity::isActive, so revoked and never-seen devices are never
// counted.
std::int64_t TeamBoardState::activeDeviceCount(std::int64_t nowMs) const {
    return std::ranges::count_if(roster,
                                 [nowMs](const TeamDevicePresence& d) { return TeamActivity::isActive(d, nowMs); });
}

// Never-seen devices count as enrolled, so enrolledDeviceCount plus revokedDeviceCount always
// equals roster.size().
std::int64_t TeamBoardState::enrolledDeviceCount() const {
    return std::ranges::count_if(roster, [](const TeamDevicePresence& d) { return !d.revokedAt; });
}

std::int64_t TeamBoardState::revokedDeviceCount() const {
    return std::ranges::count_if(roster, [](const TeamDevicePresence& d) { return d.revokedAt.has_value(); });
}

// Not being enrolled refuses revocation, and so does a role whose key is empty. Otherwise every
// role key except "member" may revoke.
bool TeamBoardState::canRevoke() const {
    const std::string key = teamRoleKey(role);
    return enrolled && !key.empty() && key != "member";
}

// Even a role that may revoke is never offered an already revoked row or this computer's own row.
bool TeamBoardState::canRevoke(const TeamRosterRow& row) const {
    return canRevoke() && !row.device.revokedAt && !row.isThisComputer;
}

bool TeamBoardState::isOwner() const { return teamRoleKey(role) == "owner"; }

bool TeamBoardState::isOwnerOrAdmin() const {
    const std::string key = teamRoleKey(role);
    return key == "owner" || key == "admin";
}

std::string TeamBoardState::endpointHost(const L10n& l10n) const {
    // The host is shown only when the readiness URL parses, its authority holds no '@', and its
    // host is non-empty. If any check fails, an empty endpoint gives an empty string and any other
    // endpoint gives a localized sentence.
    if (const auto readiness = TeamCloudEndpoint::readinessURL(endpoint)) {
        const auto url = TeamCloudUrl::parse(*readiness);
        if (url && url->authority.find('@') == std::string::npos && !url->host.empty()) return url->host;
    }
    return endpoint.empty() ? std::string{} : l10n.t("vl.team.anAddressThatCouldNot");
}

// An unreadable status takes precedence over any epochs. Epochs {3, 5, 7} give "epoch 7 · 3 held",
// while {4} gives "epoch 4". max_element finds the newest epoch whatever the order, and the empty
// check before it guarantees there is an element.
std::string TeamBoardState::keyEpochSummary(const L10n& l10n) const {
    if (localKeysUnreadable)
        return l10n.t("vl.team.teamKeyUnreadable", {{"status", std::to_string(*localKeysUnreadable)}});
    if (localKeyEpochs.empty()) return l10n.t("vl.team.noTeamKeyOnThis");
    const std::int64_t newest = *std::ranges::max_element(localKeyEpochs);
    if (localKeyEpochs.size() == 1) return "epoch " + std::to_string(newest);
    return "epoch " + std::to_string(newest) + " \u00b7 " + std::to_string(localKeyEpochs.size()) + " held";
}

std::vector<TeamLocalFact> TeamBoardState::localFactsWhenUnenrolled(const L10n& l10n) const {
    std::vector<TeamLocalFact> facts;
    facts.push_back({l10n.t("vl.team.cloudAddress"), endpoint.empty() ? l10n.t("vl.team.notSet") : endpoint});
    // A finished probe's detail takes precedence over the probing flag. The "checking…" text is
    // fixed English.
    std::string reach = probe ? probe->detail : probing ? "checking\u2026" : l10n.t("vl.team.notCheckedYet");
    facts.push_back({"Reachability", std::move(reach)});
    if (probe && probe->posture && !probe->posture->empty()) facts.push_back({"Server posture", *probe->posture});
    if (probe && probe->storage && !probe->storage->empty()) facts.push_back({"Storage", *probe->storage});
    // The count of vault teams is worded as 0 → "none", 1 → "1 team" and 3 → "3 teams".
    const std::size_t teams = vaultTeams.size();
    facts.push_back({"Credentials on this computer",
                     teams == 0 ? "none" : std::to_string(teams) + " team" + (teams == 1 ? "" : "s")});
    return facts;
}

// Static and stateless: returns five lines, each with a design-kit symbol name, a localized title
// and a localized detail.
std::vector<TeamCapability> TeamBoardState::enrolmentCapabilities(const L10n& l10n) {
    return {
        {"person.2.fill", l10n.t("vl.team.theDeviceRoster"), l10n.t("vl.team.everyMacEnrolledInThis")},
        {"dot.radiowaves.left.and.right", l10n.t("vl.team.encryptedPresence"),
         l10n.t("vl.team.whatTeammatesAreWorkingOn")},
        {"key.fill", l10n.t("vl.team.teamKeyDistribution"), l10n.t("vl.team.anOwnerWrapsTheCurrent")},
        {"person.badge.minus", l10n.t("vl.team.deviceRevocation"), l10n.t("vl.team.offboardALostOrFormer")},
        {"scroll.fill", l10n.t("vl.team.enterpriseGroupDeviceLaw"), l10n.t("vl.team.pullTheComposedBylawYour")},
    };
}

std::vector<TeamRosterRow> TeamBoardState::keyConfirmationCandidates(std::int64_t nowMs) const {
    std::vector<TeamRosterRow> out;
    // Rows are moved out of the temporary that rosterRows returns, which lives until the loop
    // ends. keyTrust is unconfirmed only for other computers' rows once confirmedDevices has been
    // read, so before that read the list is empty.
    for (auto& row : rosterRows(nowMs))
        if (!row.device.revokedAt && !row.isThisComputer && !row.device.fingerprint.empty() &&
            row.keyTrust == TeamDeviceKeyTrust::unconfirmed)
            out.push_back(std::move(row));
    return out;
}

}  // namespace qevkit
