/*
 * Setters for the automatic-handoff state: the config, error and history setters compare with what
 * is held and return without a signal when it is equal, so listeners only hear of a real change.
 */
#include "vantorel/state/continuity/handoff_state.h"

namespace vantorel {

HandoffState::HandoffState(qevkit::AutoHandoffConfig config, QObject* parent) : QObject(parent), config_(config) {}

void HandoffState::setAutoHandoffConfig(const qevkit::AutoHandoffConfig& config) {
    if (config == config_) return;
    config_ = config;
    emit autoHandoffConfigChanged();
}

// No equality check here: every recorded write emits lastAutoHandoffChanged, even when the time
// equals the stored one, and it shares that signal with the error setter.
void HandoffState::setLastAutoHandoffAt(qevkit::TimePoint at) {
    lastAt_ = at;
    emit lastAutoHandoffChanged();
}

void HandoffState::setLastAutoHandoffError(std::optional<std::string> error) {
    if (error == lastError_) return;
    lastError_ = std::move(error);
    emit lastAutoHandoffChanged();
}

void HandoffState::setHandoffHistory(std::vector<qevkit::HandoffHistoryItem> history) {
    if (history == history_) return;
    history_ = std::move(history);
    emit handoffHistoryChanged();
}

}  // namespace vantorel
