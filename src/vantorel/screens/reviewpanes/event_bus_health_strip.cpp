/*
 * Draws the event bus health strip. setHealth turns a health snapshot and the current time into a
 * face, keeps that face for face(), and rebuilds the strip's body from it on each call. The
 * constructor only sets up the empty outer column that each new body is added to. paintEvent tints
 * the whole widget behind whatever body is shown.
 */
#include "vantorel/screens/reviewpanes/event_bus_health_strip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_view.h"
#include "qevkit/foundation/design/theme.h"
#include "vantorel/screens/reviewpanes/pane_parts.h"

namespace vantorel {

using qevkit::Theme;

EventBusHealthStrip::EventBusHealthStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("pipeline-eventbus-health");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

// Each call replaces the whole body. The old one is deleted, which also takes it out of the outer
// column; on the first call body_ is null and the delete does nothing.
void EventBusHealthStrip::setHealth(const EventBusHealth& health, qevkit::TimePoint now) {
    // face_ is stored before any row is built, so face() reports exactly what the rows below
    // display.
    face_ = qevkit::EventBusHealthFace::make(health, now);
    delete body_;
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(0);
    const QFont font = qevkitui::kitFont(Theme::monoSmall);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* state = new QWidget;
    state->setObjectName("connected");
    auto* stateLine = new QHBoxLayout(state);
    stateLine->setContentsMargins(0, 0, 0, 0);
    stateLine->setSpacing(4);
    stateLine->addWidget(new panes::Dot(face_.statusColor, 6));
    stateLine->addWidget(panes::text(face_.statusText, font, face_.statusColor, "connected-text"));
    state->setAccessibleName(panes::q(face_.statusLabel));
    row->addWidget(state);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(14);
    row->addWidget(divider);
    // Each face cell gets one icon-and-value box, in the face's order, named after the cell so
    // tests and tools can find it.
    for (const auto& cell : face_.cells) {
        auto* box = new QWidget;
        box->setObjectName(panes::q(cell.name));
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        line->addWidget(new qevkitui::SymbolView(panes::q(cell.symbol), cell.color, 11));
        line->addWidget(panes::text(cell.value, font, cell.color, "value"));
        box->setToolTip(panes::q(cell.tooltip));
        // The accessible name joins tooltip and value, so a tooltip "Queue" with value "3" reads
        // "Queue: 3".
        box->setAccessibleName(panes::q(cell.tooltip + ": " + cell.value));
        row->addWidget(box);
    }
    row->addStretch(1);
    column->addLayout(row);

    // The scopes row is built only when the face has at least one scope, so an empty list leaves
    // no blank row with its top margin behind.
    if (!face_.scopes.empty()) {
        auto* scopes = new QWidget;
        scopes->setObjectName("scopes");
        auto* line = new QHBoxLayout(scopes);
        line->setContentsMargins(0, 4, 0, 0);
        line->setSpacing(12);
        for (const auto& scope : face_.scopes) {
            auto* entry = new QWidget;
            entry->setObjectName(panes::q("scope-" + scope.name));
            auto* pair = new QHBoxLayout(entry);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(3);
            pair->addWidget(panes::text(
                scope.name, qevkitui::kitFont(10, qevkit::FontWeight::medium, qevkit::FontDesign::monospaced),
                Theme::signal, "scope-name"));
            pair->addWidget(panes::text(scope.age, font, Theme::vantorMuted, "scope-age"));
            line->addWidget(entry);
        }
        line->addStretch(1);
        column->addWidget(scopes);
    }
    body_->setAccessibleName(panes::q(face_.label));
    // The cast relies on the constructor having given this widget its QVBoxLayout. update() then
    // repaints the tinted background under the new body.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
    update();
}

void EventBusHealthStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill always covers the full rect, so the tint follows the strip's size whatever body it
    // holds.
    p.fillRect(rect(), qevkitui::tokenColor(Theme::vantorPanelElevated, 0.6));
}

}  // namespace vantorel
