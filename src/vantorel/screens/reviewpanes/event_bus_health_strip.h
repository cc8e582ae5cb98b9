#pragma once
#include <QWidget>

#include "qevkit/findings/cards/event_bus_health.h"

namespace vantorel {

using EventBusHealth = qevkit::EventBusHealth;

// One row of the bus's live figures, each an icon and its value with a
// tooltip, and a second row with the age of each scope's last run when
// there is any. It keeps no timer: ages move when the pane redraws.
// Object names: "pipeline-eventbus-health" with parts "connected", "queue",
// "last-event", "processed", "latency", "rate", and "scopes" holding one
// "scope-<name>" per scope.
class EventBusHealthStrip : public QWidget {
    Q_OBJECT
public:
    explicit EventBusHealthStrip(QWidget* parent = nullptr);
    void setHealth(const EventBusHealth& health, qevkit::TimePoint now);
    const qevkit::EventBusHealthFace& face() const { return face_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* body_ = nullptr;
    qevkit::EventBusHealthFace face_;
};

}  // namespace vantorel
