#include "vantorel/state/decisions/decisions_state.h"

namespace vantorel {

void DecisionsState::setRegistry(qevkit::DecisionRegistry registry) {
    registry_ = std::move(registry);
    emit changed();
}

void DecisionsState::setDriftResults(qevkit::DriftEvaluations results) {
    driftResults_ = std::move(results);
    emit changed();
}

void DecisionsState::setDriftRows(std::vector<qevkit::DriftRow> rows) {
    driftRows_ = std::move(rows);
    emit changed();
}

void DecisionsState::setRepoCount(int count) {
    repoCount_ = count;
    emit changed();
}

void DecisionsState::setScanned(bool scanned) {
    scanned_ = scanned;
    emit changed();
}

void DecisionsState::setUnreadable(bool unreadable, std::optional<qevkit::TimePoint> checkedAt) {
    unreadable_ = unreadable;
    unreadableCheckedAt_ = unreadable ? checkedAt : std::nullopt;
    emit changed();
}

void DecisionsState::setSaveFailedAt(std::optional<qevkit::TimePoint> at) {
    if (saveFailedAt_ == at) return;
    saveFailedAt_ = at;
    emit changed();
}

void DecisionsState::setSweptAt(qevkit::TimePoint at) {
    sweptAt_ = at;
    emit changed();
}

void DecisionsState::setScanInFlight(bool inFlight) {
    if (scanInFlight_ == inFlight) return;
    scanInFlight_ = inFlight;
    emit changed();
}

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
