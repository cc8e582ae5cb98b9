#include "vantorel/screens/reviewpanes/event_bus_health_strip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"

namespace vantorel {

using namespace panes;
using qevkit::Theme;
using qevkitui::localized;

EventBusHealthStrip::EventBusHealthStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("pipeline-eventbus-health");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void EventBusHealthStrip::setHealth(const EventBusHealth& health, qevkit::TimePoint now) {
    delete body_;
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QFont font = qevkitui::kitFont(Theme::monoSmall);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* state = new QWidget;
    state->setObjectName("connected");
    auto* stateLine = new QHBoxLayout(state);
    stateLine->setContentsMargins(0, 0, 0, 0);
    stateLine->setSpacing(6);
    stateLine->addWidget(new Dot(health.connected ? Theme::signal : Theme::alert));
    stateLine->addWidget(text(localized(health.connected ? "vl.qev.connected" : "vl.qev.disconnected").toStdString(),
                              font, health.connected ? Theme::signal : Theme::alert));
    state->setToolTip(localized(health.connected ? "vl.qev.eventBusConnected" : "vl.qev.eventBusDisconnected"));
    row->addWidget(state);
    auto figure = [&](const std::string& value, const char* name, const char* tipKey) {
        auto* t = text(value, font, qevkit::SystemColor::secondaryLabel, name);
        t->setToolTip(localized(tipKey));
        t->setAccessibleName(localized(tipKey) + ": " + q(value));
        row->addWidget(t);
    };
    char buffer[32];
    figure("q " + std::to_string(health.queueDepth), "queue", "vl.qev.queueDepthEventsWaitingIn");
    figure(health.lastEventAt ? qevkit::Theme::relative(*health.lastEventAt, now) : "—", "last-event",
           "vl.qev.lastEventDelivered");
    figure(std::to_string(health.eventsProcessed) + " ev", "processed", "vl.qev.totalEventsProcessedSinceLaunch");
    std::snprintf(buffer, sizeof buffer, "%.0f ms", health.averageLatencyMs);
    figure(buffer, "latency", "vl.qev.averageEventDeliveryLatencyEma");
    std::snprintf(buffer, sizeof buffer, "%.1f/s", health.eventsPerSecond);
    figure(buffer, "rate", "vl.qev.eventsPerSecond10Second");
    row->addStretch(1);
    column->addLayout(row);
    if (!health.scopeLastRun.empty()) {
        std::string scopes;
        for (const auto& [scope, at] : health.scopeLastRun) {
            if (!scopes.empty()) scopes += " · ";
            scopes += scope + " " + qevkit::Theme::relative(at, now);
        }
        column->addWidget(text(scopes, font, kTertiary, "scopes"));
    }
    body_->setAccessibleName(localized("vl.qev.eventBusHealth"));
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
}

}  // namespace vantorel
