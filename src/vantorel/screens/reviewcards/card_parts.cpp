#include "vantorel/screens/reviewcards/card_parts.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"

namespace vantorel::cards {

Plate::Plate(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void Plate::setLook(Look look) {
    look_ = look;
    update();
}

void Plate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = look_.capsule ? area.height() / 2 : look_.radius;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    p.fillPath(shape, qevkitui::tokenColor(look_.fill, look_.fillOpacity));
    if (look_.border) {
        p.setPen(QPen(qevkitui::tokenColor(*look_.border, look_.borderOpacity), look_.borderWidth));
        p.drawPath(shape);
    }
}

void followAppearance(QWidget* widget, std::function<void()> apply) {
    apply();
    QObject::connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, widget,
                     [apply = std::move(apply)](qevkit::Appearance) { apply(); });
}

Bar::Bar(qevkit::ColorToken color, int width, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void Bar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qevkitui::tokenColor(color_));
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
