/*
 * Draws a widget as an antialiased rounded rectangle. IvuRoundedCard keeps the radius, fill and
 * stroke and repaints when the stroke is replaced.
 */
#include "ivukit-ui/console/mic/ivu_rounded_card.h"

#include <QPainter>

namespace ivukitui {

void paintRoundedCard(QWidget& widget, double radius, const QBrush& fill, const QPen& stroke) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(stroke);
    painter.setBrush(fill);
    // The stroke is centred on the path, so an inset of half its width keeps it inside the widget.
    // For example, a 1-point pen moves each edge in by 0.5.
    const double inset = stroke.style() == Qt::NoPen ? 0 : stroke.widthF() / 2;
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

IvuRoundedCard::IvuRoundedCard(double radius, QBrush fill, QPen stroke, QWidget* parent)
    : QFrame(parent), radius_(radius), fill_(std::move(fill)), stroke_(std::move(stroke)) {}

void IvuRoundedCard::setStroke(QPen stroke) {
    stroke_ = std::move(stroke);
    update();
}

void IvuRoundedCard::paintEvent(QPaintEvent*) { paintRoundedCard(*this, radius_, fill_, stroke_); }

}  // namespace ivukitui
