#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "qevkit/team/board/team_board_state.h"
#include "qevkit/team/boardops/team_key_confirmation.h"

class QWidget;

namespace vantorel {

class TeamConfirmation;

// Asks an owner over `parent`'s window to share a fresh team key, listing
// the devices of `board` not yet confirmed here with their fingerprints to
// tick; on confirmation `share` gets the ticked ones.
TeamConfirmation* askTeamKeyShare(QWidget* parent, const qevkit::TeamBoardState& board, std::int64_t nowMs,
                                  std::function<void(std::vector<qevkit::TeamKeyConfirmation> ticked)> share);

}  // namespace vantorel
