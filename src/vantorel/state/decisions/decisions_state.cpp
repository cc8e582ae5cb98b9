/*
 * Setters for the decisions state: most compare with the stored value and emit changed only on a
 * difference. The selection goes out on its own selectionChanged signal, so choosing a decision
 * does not wake the listeners of changed.
 */
#include "vantorel/state/decisions/decisions_state.h"

namespace vantorel {

// A setter given what the state already holds says nothing: a destination
// shown again reloads the same records, and its listeners would rebuild.
void DecisionsState::setRegistry(qevkit::DecisionRegistry registry) {
    if (registry_ == registry) return;
    registry_ = std::move(registry);
    emit changed();
}

void DecisionsState::setDriftResults(qevkit::DriftEvaluations results) {
    if (driftResults_ == results) return;
    driftResults_ = std::move(results);
    emit changed();
}

void DecisionsState::setDriftRows(std::vector<qevkit::DriftRow> rows) {
    if (driftRows_ == rows) return;
    driftRows_ = std::move(rows);
    emit changed();
}

void DecisionsState::setRepoCount(int count) {
    if (repoCount_ == count) return;
    repoCount_ = count;
    emit changed();
}

void DecisionsState::setScanned(bool scanned) {
    if (scanned_ == scanned) return;
    scanned_ = scanned;
    emit changed();
}

void DecisionsState::setUnreadable(bool unreadable, std::optional<qevkit::TimePoint> checkedAt) {
    // A readable file keeps no check time: clearing it first makes setUnreadable(false, t) and
    // setUnreadable(false, none) equal, so the second of those calls emits nothing.
    if (!unreadable) checkedAt.reset();
    if (unreadable_ == unreadable && unreadableCheckedAt_ == checkedAt) return;
    unreadable_ = unreadable;
    unreadableCheckedAt_ = checkedAt;
    emit changed();
}

void DecisionsState::setSaveFailedAt(std::optional<qevkit::TimePoint> at) {
    if (saveFailedAt_ == at) return;
    saveFailedAt_ = at;
    emit changed();
}

// No equality check: each sweep emits changed, even when its time matches the previous sweep's.
void DecisionsState::setSweptAt(qevkit::TimePoint at) {
    sweptAt_ = at;
    emit changed();
}

void DecisionsState::setScanInFlight(bool inFlight) {
    if (scanInFlight_ == inFlight) return;
    scanInFlight_ = inFlight;
    emit changed();
}

// Every rescan publishes, even one with the same time and added count as the last.
void DecisionsState::setLastRescan(Rescan rescan) {
    lastRescan_ = rescan;
    emit changed();
}

void DecisionsState::setSelectedDecisionId(std::optional<std::string> id) {
    if (selected_ == id) return;
    selected_ = std::move(id);
    emit selectionChanged();
}

}  // namespace vantorel
