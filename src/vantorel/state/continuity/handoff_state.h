/*
 * Holds the automatic handoff as the screens read it: the config given at construction, the
 * optional time of the last successful write, the optional last error, and the history list. Each
 * setter replaces one value and emits its signal. The time and the error share
 * lastAutoHandoffChanged, so a listener to that one signal rereads both getters, and setting one
 * leaves the other as it was.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/continuity/handoff/handoff_history_item.h"
#include "qevkit/foundation/core/clock.h"

namespace vantorel {

// The automatic handoff as the screens see it: the user's settings, the
// last successful write or the last failure, and the history on disk.
class HandoffState : public QObject {
    Q_OBJECT
public:
    explicit HandoffState(qevkit::AutoHandoffConfig config, QObject* parent = nullptr);

    const qevkit::AutoHandoffConfig& autoHandoffConfig() const { return config_; }
    const std::optional<qevkit::TimePoint>& lastAutoHandoffAt() const { return lastAt_; }
    const std::optional<std::string>& lastAutoHandoffError() const { return lastError_; }
    const std::vector<qevkit::HandoffHistoryItem>& handoffHistory() const { return history_; }

    void setAutoHandoffConfig(const qevkit::AutoHandoffConfig& config);
    void setLastAutoHandoffAt(qevkit::TimePoint at);
    void setLastAutoHandoffError(std::optional<std::string> error);
    void setHandoffHistory(std::vector<qevkit::HandoffHistoryItem> history);

signals:
    void autoHandoffConfigChanged();
    void lastAutoHandoffChanged();
    void handoffHistoryChanged();

private:
    qevkit::AutoHandoffConfig config_;
    // Empty until the first setLastAutoHandoffAt; no setter clears it again.
    std::optional<qevkit::TimePoint> lastAt_;
    std::optional<std::string> lastError_;
    std::vector<qevkit::HandoffHistoryItem> history_;
};

}  // namespace vantorel
