/*
 * Paints CrewPlate's rounded background: first the fill path, then a border drawn inside it. Both
 * colours are resolved through tokenColor on every paint. setLook stores the new look and
 * schedules a repaint.
 */
#include "ivukit-ui/crewboard/kit/crew_plate.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"

namespace ivukitui {

CrewPlate::CrewPlate(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void CrewPlate::setLook(Look look) {
    look_ = look;
    update();
}

void CrewPlate::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect());
    // With no fill token, no background is painted.
    if (look_.fill) {
        QPainterPath shape;
        shape.addRoundedRect(outline, look_.radius, look_.radius);
        painter.fillPath(shape, qevkitui::tokenColor(*look_.fill, look_.fillOpacity));
    }
    // The border is skipped when there is no border token or when its width is zero or less.
    if (look_.border && look_.borderWidth > 0) {
        // The pen is centred on the path, so insetting by half the width keeps the stroke inside
        // the widget. Shrinking the radius by the same amount keeps the border on the fill's
        // curve: width 1 and radius 14 give an inset of 0.5 and a radius of 13.5.
        const double half = look_.borderWidth / 2;
        painter.setPen(QPen(qevkitui::tokenColor(*look_.border), look_.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline.adjusted(half, half, -half, -half), look_.radius - half, look_.radius - half);
    }
}

}  // namespace ivukitui
