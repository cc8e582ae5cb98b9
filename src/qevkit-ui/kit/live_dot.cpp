#include "qevkit-ui/kit/live_dot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "qevkit/design/theme.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_l10n.h"

namespace qevkitui {
namespace {

class LiveDotAccessible : public QAccessibleWidget {
public:
    explicit LiveDotAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Indicator) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The nearest state AT-SPI carries for content that changes on its own.
        s.animated = static_cast<const LiveDot*>(widget())->updatesFrequently();
        return s;
    }
};

QAccessibleInterface* liveDotAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("qevkitui::LiveDot") && object && object->isWidgetType())
        return new LiveDotAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

LiveDot::LiveDot(bool active, bool reduceMotion, bool unknown, QWidget* parent)
    : QWidget(parent), active_(active), reduceMotion_(reduceMotion), unknown_(unknown) {
    static const bool installed = [] {
        QAccessible::installFactory(liveDotAccessible);
        return true;
    }();
    (void)installed;
    setFixedSize(14, 14);
    switch (state()) {
    case State::notCheckedYet: setAccessibleName(localized("vl.app.notCheckedYet")); break;
    case State::active: setAccessibleName(localized("vl.app.active")); break;
    case State::idle: setAccessibleName(localized("vl.app.idle")); break;
    }
}

LiveDot::State LiveDot::state() const {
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
