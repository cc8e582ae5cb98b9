#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "qevkit/team/board/team_board_state.h"
#include "qevkit/team/boardops/team_board_reads.h"
#include "qevkit/team/cloud/team_cloud_error.h"

namespace qevkit {

// How the board takes each read and each action's outcome: the plain half
// of the team operations, run on the GUI thread where the board lives.
namespace TeamBoardApply {

// Identity, vault teams and key epochs from a vault read; the board is
// enrolled exactly when the vault has an active credential.
void vault(TeamBoardState& board, const TeamBoardReads::Vault& read);
// A roster failure is the load's error, and a 401 rejects the credential;
// a good roster clears that.
void roster(TeamBoardState& board, const TeamBoardReads::Roster& read);
// A presence failure is only a note: a 401 there is a passing hiccup.
void presence(TeamBoardState& board, const TeamBoardReads::Presence& read);
// Both halves that came are written; the first failure is the error.
void org(TeamBoardState& board, const TeamBoardReads::Org& read);
// Why the stream ended, when it failed.
void streamEnded(TeamBoardState& board, const std::optional<TeamCloudClientError>& failure);
// A switch of the active team: the lists and the last invite and group go,
// both loads are idle again.
void switched(TeamBoardState& board);

}  // namespace TeamBoardApply

// The one way an action runs: a key in `busy` while it runs (a second start
// of the same key is refused), the problem cleared when it starts, and its
// outcome judged when it ends.
namespace TeamBoardRunner {
// False, writing nothing, when the key is already busy.
bool begin(TeamBoardState& board, std::string_view key);
// Success: the credential counts as accepted. Failure: the outcome's
// message is the problem, and a rejected credential is marked.
void end(TeamBoardState& board, std::string_view key, const std::optional<TeamCloudClientError>& failure,
         TeamCloudAuthPolicy policy);
}  // namespace TeamBoardRunner

// The sentences the actions leave in `note`.
namespace TeamBoardNotes {
std::string heartbeat(const TeamPresenceHeartbeat& reply, std::chrono::system_clock::time_point now);
std::string keyShared(const TeamKeyDistributionResult& result);
// An owner is offered the share that shuts the device out; anyone else is
// told an owner must share.
std::string revoked(const std::string& deviceId, bool byOwner);
std::string published(std::size_t sessions, std::int64_t keyEpoch);
std::string inviteMinted(const TeamInviteCreated& invite);
std::string groupCreated(const TeamSiblingCreated& sibling);
std::string switchedTo(const std::string& teamId);
}  // namespace TeamBoardNotes

// Ids as the screens show them: the first eight characters.
std::string teamShortId(std::string_view id);

}  // namespace qevkit
