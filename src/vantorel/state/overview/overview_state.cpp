/*
 * Holds the overview snapshot and the open project: an equal snapshot emits snapshotConfirmed
 * instead of snapshotChanged, and an unchanged open project emits nothing.
 */
#include "vantorel/state/overview/overview_state.h"

namespace vantorel {

void OverviewState::setSnapshot(qevkit::OverviewSnapshot snapshot) {
    if (snapshot == snapshot_) {
        emit snapshotConfirmed();
        return;
    }
    snapshot_ = std::move(snapshot);
    emit snapshotChanged();
}

void OverviewState::setOpenProject(std::optional<std::string> root) {
    if (root == openProject_) return;
    openProject_ = std::move(root);
    emit openProjectChanged();
}

}  // namespace vantorel
