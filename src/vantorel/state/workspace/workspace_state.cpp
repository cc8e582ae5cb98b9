/*
 * Each setter replaces its value and emits its signal only when the new value differs, so
 * listeners never hear of a repeated value.
 */
#include "vantorel/state/workspace/workspace_state.h"

namespace vantorel {

void WorkspaceState::setSnapshot(qevkit::WorkspaceSnapshot snapshot) {
    if (snapshot == snapshot_) return;
    snapshot_ = std::move(snapshot);
    emit snapshotChanged();
}

void WorkspaceState::setPendingCollectionMember(std::optional<qevkit::ResearchCollectionMember> member) {
    if (member == pending_) return;
    pending_ = std::move(member);
    emit pendingCollectionMemberChanged();
}

}  // namespace vantorel
