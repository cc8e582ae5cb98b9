/*
 * Two drawing helpers for the cards: a hook that reapplies resolved colours whenever the shared
 * appearance changes, and a rule one pixel high filled with a colour token at a set opacity.
 */
#include "vantorel/screens/reviewcards/card_parts.h"

#include <QPainter>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"

namespace vantorel::cards {

void followAppearance(QWidget* widget, std::function<void()> apply) {
    // Applied once at once, so the widget starts in the current colours; `widget` is the
    // connection's context, so the reapplying stops when it is destroyed.
    apply();
    QObject::connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, widget,
                     [apply = std::move(apply)](qevkit::Appearance) { apply(); });
}

Rule::Rule(qevkit::ColorToken color, double opacity, QWidget* parent)
    : QWidget(parent), color_(color), opacity_(opacity) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Rule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(color_, opacity_));
}

}  // namespace vantorel::cards
