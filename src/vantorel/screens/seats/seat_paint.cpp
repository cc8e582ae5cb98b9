/*
 * Paints the small pieces the seat views share, turning colour tokens into colours through
 * tokenColor on every paint. Plate draws one rounded rectangle or capsule from its PlateLook,
 * filled, edged or both. Bar fills a fixed-width strip, rounds its left end, or outlines it
 * dashed. Each setter stores the new look and calls update(), so the next paint uses it.
 */
#include "vantorel/screens/seats/seat_paint.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"

namespace vantorel::seats {

// Both the light and the dark alpha are scaled, so the token fades alike in either theme: alpha
// 0.8 at opacity 0.5 becomes 0.4 in each.
qevkit::ColorToken faded(qevkit::ColorToken token, double opacity) {
    token.light.alpha *= opacity;
    token.dark.alpha *= opacity;
    return token;
}

Plate::Plate(PlateLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {}

void Plate::setLook(PlateLook look) {
    look_ = std::move(look);
    update();
}

void Plate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half the border width keeps it inside the
    // widget; a 2-wide border insets 1 on each side.
    const double inset = look_.border ? look_.borderWidth / 2 : 0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = look_.capsule ? area.height() / 2 : look_.radius;
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    if (look_.fill) p.fillPath(shape, qevkitui::tokenColor(*look_.fill, look_.fillOpacity));
    if (look_.border) {
        QPen pen(qevkitui::tokenColor(*look_.border, look_.borderOpacity), look_.borderWidth);
        if (!look_.dash.isEmpty()) {
            // Qt counts dashes in pen widths.
            QVector<qreal> pattern;
            // Point lengths are divided by the border width, and the 0.1 floor keeps a zero width
            // from dividing by zero; at width 2, {4, 2} becomes {2, 1}.
            for (qreal part : look_.dash) pattern << part / std::max(0.1, look_.borderWidth);
            pen.setDashPattern(pattern);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
}

Bar::Bar(qevkit::ColorToken color, double opacity, int width, QWidget* parent)
    : QWidget(parent), color_(color), opacity_(opacity) {
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setAccessibleName({});
}

void Bar::setOutlineOnly(QVector<qreal> dash) {
    dash_ = std::move(dash);
    update();
}

void Bar::setLeadingRadius(double radius) {
    leadingRadius_ = radius;
    update();
}

void Bar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (dash_.isEmpty() && leadingRadius_ > 0) {
        // The left end of a rounded shape reaching past the right edge.
        QPainterPath shape;
        // The rectangle runs one radius past the right edge and is then clipped to the widget, so
        // only the left corners show rounded and the right side stays square.
        shape.addRoundedRect(QRectF(0, 0, width() + leadingRadius_, height()), leadingRadius_, leadingRadius_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(rect());
        p.fillPath(shape, qevkitui::tokenColor(color_, opacity_));
        return;
    }
    if (dash_.isEmpty()) {
        p.fillRect(rect(), qevkitui::tokenColor(color_, opacity_));
        return;
    }
    QPen pen(qevkitui::tokenColor(color_, opacity_), 1);
    pen.setDashPattern(dash_);
    p.setPen(pen);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace vantorel::seats
