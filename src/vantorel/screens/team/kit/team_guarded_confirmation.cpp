/*
 * Connects the team's guarded actions to the confirmation dialog. It builds the request from the
 * action's localised title, verb and consequence, and picks share candidates from the board's
 * roster. After confirmation it turns the ticked ids into key confirmations carrying the
 * fingerprints that were shown. askTeamConfirmation ties these steps together, so perform receives
 * the action and its confirmations.
 */
#include "vantorel/screens/team/kit/team_guarded_confirmation.h"

#include <algorithm>

#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/screens/team/kit/team_confirmation.h"

namespace vantorel {

TeamConfirmationRequest teamConfirmationRequest(qevkit::TeamGuardedAction action,
                                                const std::optional<std::string>& subject,
                                                std::vector<TeamShareCandidate> candidates) {
    const qevkit::L10n& l10n = qevkit::L10n::shared();
    TeamConfirmationRequest request;
    request.title = qevkit::TeamGuardedActions::title(action, l10n);
    request.verb = qevkit::TeamGuardedActions::verb(action, l10n);
    request.consequence = qevkit::TeamGuardedActions::consequence(action, l10n);
    // Only revoking a device gets the destructive button. Only a key share lists devices; other
    // actions drop any candidates passed in.
    request.destructive = action == qevkit::TeamGuardedAction::revokeDevice;
    request.subject = subject;
    request.listsDevices = action == qevkit::TeamGuardedAction::shareKey;
    if (request.listsDevices) request.candidates = std::move(candidates);
    return request;
}

std::vector<TeamShareCandidate> teamShareCandidates(const qevkit::TeamBoardState& board, std::int64_t nowMs) {
    std::vector<TeamShareCandidate> candidates;
    for (const qevkit::TeamRosterRow& row : board.rosterRows(nowMs)) {
        // Revoked devices and this computer are never offered. Of the remaining devices, only
        // those whose key is unconfirmed or changed are listed.
        if (row.device.revokedAt || row.isThisComputer) continue;
        if (row.keyTrust != qevkit::TeamDeviceKeyTrust::unconfirmed &&
            row.keyTrust != qevkit::TeamDeviceKeyTrust::changed)
            continue;
        candidates.push_back({row.device.id, row.device.name, row.device.fingerprint,
                              row.keyTrust == qevkit::TeamDeviceKeyTrust::changed});
    }
    return candidates;
}

std::vector<qevkit::TeamKeyConfirmation> teamKeyConfirmations(const std::vector<TeamShareCandidate>& candidates,
                                                              const std::vector<std::string>& tickedDeviceIds) {
    std::vector<qevkit::TeamKeyConfirmation> out;
    for (const TeamShareCandidate& candidate : candidates) {
        // Repeats the face's tickable rule, so an id ticked for a changed key or an empty
        // fingerprint is dropped even if it arrives here.
        if (candidate.keyChanged || candidate.fingerprint.empty()) continue;
        if (std::ranges::find(tickedDeviceIds, candidate.deviceId) == tickedDeviceIds.end()) continue;
        out.push_back({candidate.deviceId, candidate.fingerprint});
    }
    return out;
}

TeamConfirmation* askTeamConfirmation(QWidget* parent, qevkit::TeamGuardedAction action,
                                      const std::optional<std::string>& subject,
                                      std::vector<TeamShareCandidate> candidates, TeamGuardedPerform perform) {
    TeamConfirmationRequest request = teamConfirmationRequest(action, subject, std::move(candidates));
    return TeamConfirmation::ask(
        parent, request,
        [action, shown = request.candidates, perform = std::move(perform)](std::vector<std::string> ticked) {
            if (perform) perform(action, teamKeyConfirmations(shown, ticked));
        });
}

}  // namespace vantorel
