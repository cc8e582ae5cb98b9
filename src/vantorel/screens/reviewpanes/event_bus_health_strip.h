#pragma once
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"

namespace vantorel {

// The review event bus's figures as the pipeline pane shows them.
struct EventBusHealth {
    bool connected = true;
    std::int64_t queueDepth = 0;
    std::optional<qevkit::TimePoint> lastEventAt;
    std::int64_t eventsProcessed = 0;
    double averageLatencyMs = 0;
    double eventsPerSecond = 0;
    std::map<std::string, qevkit::TimePoint> scopeLastRun;
    bool operator==(const EventBusHealth&) const = default;
};

// One row of the bus's live figures, each with its tooltip, and a second
// row with the age of each scope's last run when there is any.
// Object names: "pipeline-eventbus-health" with parts "connected", "queue",
// "last-event", "processed", "latency", "rate" and "scopes".
class EventBusHealthStrip : public QWidget {
    Q_OBJECT
public:
    explicit EventBusHealthStrip(QWidget* parent = nullptr);
    void setHealth(const EventBusHealth& health, qevkit::TimePoint now);

private:
    QWidget* body_ = nullptr;
};

}  // namespace vantorel
