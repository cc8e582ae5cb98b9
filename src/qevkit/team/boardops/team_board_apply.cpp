/*
 * Writes vault, roster, presence and org reads into a TeamBoardState, keeps the busy and problem
 * bookkeeping around each action, and builds the sentences left in `note`. Failures go through
 * TeamCloudAuthHandler::outcome. The standard policy, used for roster, org and most action ends,
 * can mark the credential rejected, while presence and stream failures use the soft policy and
 * only leave a note. In this code only TeamBoardRunner::end removes a key from `busy`, so each
 * begin that returns true needs a matching end with the same key.
 */
#include "qevkit/team/boardops/team_board_apply.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/team/cloud/team_presence.h"

namespace qevkit {

// Takes the first eight bytes; shorter ids, including empty ones, come back whole.
std::string teamShortId(std::string_view id) { return std::string(id.substr(0, std::min<std::size_t>(id.size(), 8))); }

namespace TeamBoardApply {

void vault(TeamBoardState& board, const TeamBoardReads::Vault& read) {
    board.endpoint = read.endpoint;
    board.vaultUnreadable = read.vaultUnreadable;
    board.vaultTeams = read.teams;
    board.enrolled = read.active.has_value();
    // Without an active credential, the identity fields are reset from a default Identity, so a
    // board that lost its credential does not keep a stale team, device, member, role or
    // fingerprint.
    const TeamBoardReads::Vault::Identity none;
    const auto& identity = read.active ? *read.active : none;
    board.teamId = identity.teamId;
    board.deviceId = identity.deviceId;
    board.memberId = identity.memberId;
    board.role = identity.role;
    board.deviceFingerprint = identity.fingerprint;
    // Key epochs and the key status are taken only with an active identity, and are cleared
    // otherwise.
    board.localKeyEpochs = read.active ? read.keyEpochs : std::vector<std::int64_t>{};
    board.localKeysUnreadable = read.active ? read.keysUnreadable : std::nullopt;
}

void roster(TeamBoardState& board, const TeamBoardReads::Roster& read) {
    // On failure the previous roster and confirmedDevices stay in place; only the load state and
    // possibly the credential flag change.
    if (!read.devices) {
        const auto outcome = TeamCloudAuthHandler::outcome(read.devices.error(), TeamCloudAuthPolicy::standard);
        if (outcome.credentialRejected) board.credentialRejected = true;
        board.devicesState = LoadState::error(outcome.message);
        return;
    }
    board.roster = *read.devices;
    board.confirmedDevices = read.confirmed;
    board.devicesState = LoadState::ready();
    // A good roster clears credentialRejected even when another read had set it.
    board.credentialRejected = false;
}

void presence(TeamBoardState& board, const TeamBoardReads::Presence& read) {
    if (read) {
        board.presence = *read;
        return;
    }
    // On failure the previous presence list is kept and the note is overwritten.
    board.note = TeamCloudAuthHandler::outcome(read.error(), TeamCloudAuthPolicy::soft).message;
}

void org(TeamBoardState& board, const TeamBoardReads::Org& read) {
    std::optional<std::string> error;
    // Shared by both halves of the read. It marks the credential and keeps the message as the
    // load's error.
    const auto judge = [&](const TeamCloudClientError& failure) {
        const auto outcome = TeamCloudAuthHandler::outcome(failure, TeamCloudAuthPolicy::standard);
        if (outcome.credentialRejected) board.credentialRejected = true;
        error = outcome.message;
    };
    if (read.org)
        board.org = *read.org;
    else
        judge(read.org.error());
    // When both halves fail, only the org failure is judged, so its message becomes the error and
    // the enterprise failure cannot mark the credential. A failing half keeps its previous value
    // on the board.
    if (read.enterprise)
        board.enterprise = *read.enterprise;
    else if (!error)
        judge(read.enterprise.error());
    board.orgState = error ? LoadState::error(*error) : LoadState::ready();
}

void streamEnded(TeamBoardState& board, const std::optional<TeamCloudClientError>& failure) {
    if (failure) board.note = TeamCloudAuthHandler::outcome(*failure, TeamCloudAuthPolicy::soft).message;
    // The stream counts as stopped whether it ended cleanly or failed.
    board.streamingPresence = false;
}

// Identity, vault teams, key epochs, note, problem and busy are left as they are; the next vault
// read and the runner update those.
void switched(TeamBoardState& board) {
    board.streamingPresence = false;
    board.roster.clear();
    board.presence.clear();
    board.confirmedDevices.reset();
    board.org.reset();
    board.enterprise.reset();
    board.devicesState = LoadState::idle();
    board.orgState = LoadState::idle();
    board.lastInvite.reset();
    board.lastSibling.reset();
    board.keyShareSuggested = false;
}

}  // namespace TeamBoardApply

namespace TeamBoardRunner {

// The problem is cleared only after the busy check, so a refused second start leaves the running
// action's state untouched.
bool begin(TeamBoardState& board, std::string_view key) {
    if (board.isBusy(key)) return false;
    board.busy.insert(std::string(key));
    board.problem.reset();
    return true;
}

void end(TeamBoardState& board, std::string_view key, const std::optional<TeamCloudClientError>& failure,
         TeamCloudAuthPolicy policy) {
    if (failure) {
        const auto outcome = TeamCloudAuthHandler::outcome(*failure, policy);
        if (outcome.credentialRejected) board.credentialRejected = true;
        // The last failing action to end overwrites any earlier problem. The key leaves `busy`
        // whether the action failed or succeeded.
        board.problem = outcome.message;
    } else {
        board.credentialRejected = false;
    }
    board.busy.erase(std::string(key));
}

}  // namespace TeamBoardRunner

namespace TeamBoardNotes {

std::string heartbeat(const TeamPresenceHeartbeat& reply, std::chrono::system_clock::time_point now) {
    return L10n::shared().t("vl.team.thisMacReportedActiveAt",
                            {{"when", TeamPresenceFormatting::relativeLastSeen(reply.lastSeenAt, now)}});
}

std::string keyShared(const TeamKeyDistributionResult& result) {
    // The sentence itself is the same in every language; what was left out
    // is worded in the user's.
    std::string note = "Team key wrapped to " + std::to_string(result.recipients) + " enrolled device" +
                       (result.recipients == 1 ? "" : "s") + " at epoch " + std::to_string(result.epoch) +
                       ". Revoked devices were skipped.";
    const L10n& l10n = L10n::shared();
    // Each group of left-out devices adds a pluralized sentence keyed by its count, and only when
    // that group is non-empty.
    if (!result.unconfirmed.empty())
        note +=
            " " + l10n.plural("vl.team.shareLeftOutUnconfirmed", static_cast<std::int64_t>(result.unconfirmed.size()));
    if (!result.keyChanged.empty())
        note +=
            " " + l10n.plural("vl.team.shareLeftOutKeyChanged", static_cast<std::int64_t>(result.keyChanged.size()));
    return note;
}

std::string revoked(const std::string& deviceId, bool byOwner) {
    return L10n::shared().t(byOwner ? "vl.team.deviceRevokedItsCredentialNo" : "vl.team.deviceRevokedAnOwnerMustShare",
                            {{"arg1", teamShortId(deviceId)}});
}

std::string published(std::size_t sessions, std::int64_t keyEpoch) {
    // For example, published(2, 7) gives "Published 2 sessions as one encrypted envelope at epoch
    // 7."
    return "Published " + std::to_string(sessions) + " session" + (sessions == 1 ? "" : "s") +
           " as one encrypted envelope at epoch " + std::to_string(keyEpoch) + ".";
}

std::string inviteMinted(const TeamInviteCreated& invite) {
    const L10n& l10n = L10n::shared();
    // No use limit, or a limit of 1, takes the single-use text. A limit of 5 takes the second text
    // with uses "5".
    if (!invite.maxUses || *invite.maxUses == 1)
        return l10n.t("vl.team.inviteMintedForRoleIt", {{"role", invite.role}});
    return l10n.t("vl.team.inviteMintedForRoleIt2", {{"role", invite.role}, {"uses", std::to_string(*invite.maxUses)}});
}

std::string groupCreated(const TeamSiblingCreated& sibling) {
    return L10n::shared().t("vl.team.groupCreatedItsOneUse", {{"name", sibling.team.name}});
}

std::string switchedTo(const std::string& teamId) {
    return L10n::shared().t("vl.team.switchedToTeamRePull", {{"teamIdShort", teamShortId(teamId)}});
}

}  // namespace TeamBoardNotes

}  // namespace qevkit
