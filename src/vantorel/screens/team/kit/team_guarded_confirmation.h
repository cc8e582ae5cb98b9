#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/team/board/team_board_state.h"
#include "qevkit/team/boardops/team_key_confirmation.h"
#include "vantorel/screens/team/kit/team_confirmation_face.h"

class QWidget;

namespace vantorel {

class TeamConfirmation;

// The confirmation of a guarded action: its title, verb and consequence;
// revoking is the destructive one; a key share lists `candidates`.
TeamConfirmationRequest teamConfirmationRequest(qevkit::TeamGuardedAction action,
                                                const std::optional<std::string>& subject,
                                                std::vector<TeamShareCandidate> candidates = {});

// What a key share asks the owner about, in roster order: each enrolled
// device other than this computer that is not confirmed here, and each
// whose key changed since it was confirmed (listed, never tickable).
// Revoked devices are left out.
std::vector<TeamShareCandidate> teamShareCandidates(const qevkit::TeamBoardState& board, std::int64_t nowMs);

// The ticked devices with the fingerprint shown beside each tick, as the key
// share confirms them; an id that is no tickable candidate is dropped.
std::vector<qevkit::TeamKeyConfirmation> teamKeyConfirmations(const std::vector<TeamShareCandidate>& candidates,
                                                              const std::vector<std::string>& tickedDeviceIds);

// Asks for `action` over `parent`'s window; on confirmation `perform` gets
// the action and the devices ticked with their fingerprints (empty but for a
// key share), ready for the board's share.
using TeamGuardedPerform =
    std::function<void(qevkit::TeamGuardedAction, std::vector<qevkit::TeamKeyConfirmation> ticked)>;
TeamConfirmation* askTeamConfirmation(QWidget* parent, qevkit::TeamGuardedAction action,
                                      const std::optional<std::string>& subject,
                                      std::vector<TeamShareCandidate> candidates, TeamGuardedPerform perform);

}  // namespace vantorel
