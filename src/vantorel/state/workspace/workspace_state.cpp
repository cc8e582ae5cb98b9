#include "vantorel/state/workspace/workspace_state.h"

namespace vantorel {

void WorkspaceState::setSnapshot(qevkit::WorkspaceSnapshot snapshot) {
    if (snapshot == snapshot_) return;
    snapshot_ = std::move(snapshot);
    emit snapshotChanged();
}

}  // namespace vantorel
