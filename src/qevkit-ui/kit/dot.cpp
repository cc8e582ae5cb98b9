/*
 * Paints a fixed square widget as an antialiased filled circle whose colour token is resolved on
 * every paint; setColor only stores the token and schedules a repaint.
 */
#include "qevkit-ui/kit/dot.h"

#include <QPainter>

#include "qevkit-ui/kit/kit_color.h"

namespace qevkitui {

Dot::Dot(qevkit::ColorToken color, int size, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(size, size);
}

void Dot::setColor(qevkit::ColorToken color) {
    color_ = color;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tokenColor(color_));
    p.drawEllipse(rect());
}

}  // namespace qevkitui
