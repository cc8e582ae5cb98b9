/*
 * Paints a TeamPanel from its Look. One shape is built, then filled and stroked, and the optional
 * bottom rule is drawn over both. setLook swaps the look and schedules a repaint.
 */
#include "vantorel/screens/team/kit/team_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/theme.h"

namespace vantorel {

TeamPanel::TeamPanel(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void TeamPanel::setLook(Look look) {
    look_ = look;
    update();
}

void TeamPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // A rounded shape uses the half-point inset box; a square one (radius 0 or less) uses the full
    // rectangle, so its fill reaches the edge pixels.
    if (look_.radius > 0)
        shape.addRoundedRect(box, look_.radius, look_.radius);
    else
        shape.addRect(QRectF(rect()));
    if (look_.fill) p.fillPath(shape, qevkitui::tokenColor(*look_.fill, look_.fillOpacity));
    if (look_.border) {
        p.setPen(QPen(qevkitui::tokenColor(*look_.border), 1));
        p.drawPath(shape);
    }
    // The rule covers the last pixel row over fill and border, always in the border token,
    // whatever look_.border holds.
    if (look_.bottomRule)
        p.fillRect(QRectF(0, height() - 1, width(), 1), qevkitui::tokenColor(qevkit::Theme::vantorBorder));
}

}  // namespace vantorel
