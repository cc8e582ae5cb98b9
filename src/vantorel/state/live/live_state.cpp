/*
 * Holds the live board, the active-only filter and the git audit behind one QObject, and turns
 * each change into its signal. applyScan hands the whole board to qevkit::LivePass::apply, which
 * reports what moved, and then emits one signal per changed part. The setters compare first,
 * assign only on a difference, emit, and return whether they did. The project and surface filters
 * live in the board while the active-only flag sits beside it, yet all three share
 * liveFiltersChanged.
 */
#include "vantorel/state/live/live_state.h"

namespace vantorel {

qevkit::LivePass::Changes LiveState::applyScan(qevkit::LiveScanReport report, std::vector<qevkit::Collision> collisions,
                                               bool force, bool firstLoad) {
    // Signals go out only after the pass has finished with the board, so a handler reading any
    // getter sees the whole scan applied.
    auto changes = qevkit::LivePass::apply(board_, std::move(report), std::move(collisions), force, firstLoad);
    if (changes.sessions) emit liveSessionsChanged();
    if (changes.unreadableRoots) emit liveUnreadableRootsChanged();
    // Either filter moving, or both, gives a single liveFiltersChanged.
    if (changes.filterProject || changes.filterSurface) emit liveFiltersChanged();
    if (changes.collisions) emit collisionsChanged();
    if (changes.state) emit liveStateChanged();
    return changes;
}

bool LiveState::setLiveState(qevkit::LoadState state) {
    // An equal state returns false with no signal, so reloading the same state does not notify
    // anyone.
    if (state == board_.state) return false;
    board_.state = std::move(state);
    emit liveStateChanged();
    return true;
}

bool LiveState::setLiveFilterProject(std::string project) {
    if (project == board_.filterProject) return false;
    board_.filterProject = std::move(project);
    emit liveFiltersChanged();
    return true;
}

bool LiveState::setLiveFilterSurface(std::string surface) {
    if (surface == board_.filterSurface) return false;
    board_.filterSurface = std::move(surface);
    emit liveFiltersChanged();
    return true;
}

bool LiveState::setLiveFilterActiveOnly(bool on) {
    // The flag starts true, so a first call with true changes nothing and returns false.
    if (on == filterActiveOnly_) return false;
    filterActiveOnly_ = on;
    emit liveFiltersChanged();
    return true;
}

std::optional<qevkit::Collision> LiveState::collisionFor(const qevkit::LiveSession& session) const {
    // A session outside any repository matches no collision.
    if (!session.gitRoot) return std::nullopt;
    // A linear scan: with several collisions in one root, the first in board order wins.
    for (const auto& collision : board_.collisions)
        if (collision.gitRoot == *session.gitRoot) return collision;
    return std::nullopt;
}

bool LiveState::setAuditRepos(std::vector<qevkit::AuditRepo> repos) {
    // The lists are compared element by element; only a different list is moved in and signalled.
    if (repos == auditRepos_) return false;
    auditRepos_ = std::move(repos);
    emit auditChanged();
    return true;
}

bool LiveState::setAuditState(qevkit::LoadState state) {
    // The audit state and the audit repositories share auditChanged.
    if (state == auditState_) return false;
    auditState_ = std::move(state);
    emit auditChanged();
    return true;
}

}  // namespace vantorel
