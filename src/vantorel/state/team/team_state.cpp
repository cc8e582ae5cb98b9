/*
 * Keeps the vault summary, the team board and the bylaw repull flag. The vault and flag setters
 * emit only on a change. Every board edit goes through `updateBoard`, which emits `boardChanged`
 * without comparing, so `setPane` checks first, while the dismissals emit even when nothing was
 * set.
 */
#include "vantorel/state/team/team_state.h"

namespace vantorel {

bool TeamState::setVault(qevkit::TeamVaultSummary vault) {
    if (vault == vault_) return false;
    vault_ = std::move(vault);
    emit vaultChanged();
    return true;
}

void TeamState::updateBoard(const std::function<void(qevkit::TeamBoardState&)>& change) {
    // The change runs in place on the held board before the signal, so listeners read the edited
    // state.
    change(board_);
    emit boardChanged();
}

void TeamState::setPane(qevkit::TeamPane pane) {
    if (board_.pane != pane) updateBoard([pane](qevkit::TeamBoardState& b) { b.pane = pane; });
}

void TeamState::dismissNote() {
    updateBoard([](qevkit::TeamBoardState& b) { b.note.reset(); });
}

void TeamState::dismissProblem() {
    updateBoard([](qevkit::TeamBoardState& b) { b.problem.reset(); });
}

void TeamState::setNeedsBylawRepullAfterTeamSwitch(bool needed) {
    if (needed == needsBylawRepull_) return;
    needsBylawRepull_ = needed;
    emit bylawRepullChanged();
}

}  // namespace vantorel
