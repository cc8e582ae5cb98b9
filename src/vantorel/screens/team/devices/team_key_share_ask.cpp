/*
 * Opens the team confirmation for the shareKey action over parent, listing the share candidates
 * computed from board at nowMs. It hands the ticked confirmations to share only when shareKey is
 * what was confirmed and share is set.
 */
#include "vantorel/screens/team/devices/team_key_share_ask.h"

#include "vantorel/screens/team/kit/team_guarded_confirmation.h"

namespace vantorel {

TeamConfirmation* askTeamKeyShare(QWidget* parent, const qevkit::TeamBoardState& board, std::int64_t nowMs,
                                  std::function<void(std::vector<qevkit::TeamKeyConfirmation> ticked)> share) {
    return askTeamConfirmation(
        parent, qevkit::TeamGuardedAction::shareKey, std::nullopt, teamShareCandidates(board, nowMs),
        [share = std::move(share)](qevkit::TeamGuardedAction action, std::vector<qevkit::TeamKeyConfirmation> ticked) {
            if (action == qevkit::TeamGuardedAction::shareKey && share) share(std::move(ticked));
        });
}

}  // namespace vantorel
