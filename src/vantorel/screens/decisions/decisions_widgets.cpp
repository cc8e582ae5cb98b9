/*
 * Shared building blocks for the decisions screens: kit text and icon buttons built from design
 * tokens, the colour each drift group is drawn in, and a rounded panel whose fill, border and
 * stripe come from a swappable look.
 */
#include "vantorel/screens/decisions/decisions_widgets.h"

#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"
#include "qevkit-ui/kit/vantor_label.h"
#include "qevkit/foundation/design/color_tokens.h"

namespace vantorel {

qevkitui::KitText* decisionsText(const QString& text, const qevkit::FontStyle& font, qevkit::ColorToken color,
                                 const char* name, int maxLines) {
    return qevkitui::kitText(text.toStdString(), qevkitui::kitFont(font), color, name, maxLines);
}

// The title also becomes the accessible text, since the visible words live in a separate label set
// as the button's content.
qevkitui::VantorButton* decisionsButton(qevkitui::VantorButtonKind kind, const QString& title, qevkit::VantorIcon icon,
                                        qevkit::IconHue hue, const char* name) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(title, icon, hue));
    button->setAccessibleText(title);
    button->setObjectName(name);
    return button;
}

// Drifted maps to the blocked colour, unverified to unverified, holding to observed and closed to
// unavailable; a value outside these four falls through to the unverified colour.
qevkit::ColorToken groupColor(qevkit::DriftGroup group) {
    switch (group) {
        case qevkit::DriftGroup::drifted: return qevkit::StateColor::blocked;
        case qevkit::DriftGroup::unverified: return qevkit::StateColor::unverified;
        case qevkit::DriftGroup::holding: return qevkit::StateColor::observed;
        case qevkit::DriftGroup::closed: return qevkit::StateColor::unavailable;
    }
    return qevkit::StateColor::unverified;
}

DecisionsSurface::DecisionsSurface(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void DecisionsSurface::setLook(Look look) {
    // Stores the new look and schedules a repaint, which picks it up.
    look_ = look;
    update();
}

void DecisionsSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a point keeps the 1-point border on whole pixels and inside the widget's
    // rect.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    p.fillPath(shape, qevkitui::tokenColor(look_.fill, look_.fillOpacity));
    if (look_.stripe) {
        p.save();
        // The stripe is clipped to the rounded shape, so its ends follow the corner radius instead
        // of poking out square.
        p.setClipPath(shape);
        p.fillRect(QRectF(0, 0, 3, height()), qevkitui::tokenColor(*look_.stripe));
        p.restore();
    }
    if (look_.border) {
        QPen pen(qevkitui::tokenColor(*look_.border), 1);
        // The dash pattern {4, 3} is counted in pen widths, which at width 1 is 4 points on and 3
        // off.
        if (look_.dashed) pen.setDashPattern({4, 3});
        p.setPen(pen);
        p.drawPath(shape);
    }
}

}  // namespace vantorel
