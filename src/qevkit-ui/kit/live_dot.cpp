/*
 * Draws a small fixed-size status dot and names it for assistive tools from three flags fixed at
 * construction. state() folds the flags into one state, with unknown overriding active.
 * showsHalo() and state() together decide what paintEvent draws.
 */
#include "qevkit-ui/kit/live_dot.h"

#include <QPainter>

#include "qevkit-ui/kit/kit_accessibility.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {
LiveDot::LiveDot(bool active, bool reduceMotion, bool unknown, QWidget* parent)
    : QWidget(parent), active_(active), reduceMotion_(reduceMotion), unknown_(unknown) {
    installKitAccessibility();
    // The 14-point box is the halo's diameter: radius 7 about the centre fills it.
    setFixedSize(14, 14);
    // The name is set only here because no member changes the flags after construction.
    switch (state()) {
        case State::notCheckedYet: setAccessibleName(localized("vl.app.notCheckedYet")); break;
        case State::active: setAccessibleName(localized("vl.app.active")); break;
        case State::idle: setAccessibleName(localized("vl.app.idle")); break;
    }
}

LiveDot::State LiveDot::state() const {
    // Unknown wins over active: a dot built with active and unknown both true shows the grey ring,
    // not green.
    if (unknown_) return State::notCheckedYet;
    return active_ ? State::active : State::idle;
}

bool LiveDot::showsHalo() const { return active_ && !reduceMotion_ && !unknown_; }

bool LiveDot::updatesFrequently() const { return active_ && !unknown_; }

void LiveDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (showsHalo()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokenColor(qevkit::Theme::signal, 0.28));
        painter.drawEllipse(centre, 7, 7);
    }
    switch (state()) {
        case State::notCheckedYet:
            // A 1.5 pt ring inside the 8 pt circle's edge.
            painter.setPen(QPen(tokenColor(qevkit::SystemColor::gray, 0.55), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Radius 3.25 plus half the 1.5 pen width (0.75) puts the ring's outer edge at radius
            // 4, matching the filled dots.
            painter.drawEllipse(centre, 4 - 0.75, 4 - 0.75);
            break;
        case State::active:
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokenColor(qevkit::Theme::signal));
            painter.drawEllipse(centre, 4, 4);
            break;
        case State::idle:
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokenColor(qevkit::SystemColor::gray, 0.4));
            painter.drawEllipse(centre, 4, 4);
            break;
    }
}

}  // namespace qevkitui
