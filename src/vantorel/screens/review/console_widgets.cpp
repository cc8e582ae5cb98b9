/*
 * Small building blocks for the review console: a painted panel and two button factories. Panel
 * repaints from its Look on each paint event, and the factories return unparented buttons for the
 * caller to place in a layout, each running its given action, if any, on a click.
 */
#include "vantorel/screens/review/console_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/vantor_label.h"

namespace vantorel::console {

Panel::Panel(Look look, QWidget* parent) : QWidget(parent), look_(look) {}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting the rectangle by half a pixel puts the one-pixel outline stroke on pixel centres,
    // so it stays sharp and inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, look_.radius, look_.radius);
    p.fillPath(shape, qevkitui::tokenColor(look_.fill, look_.fillOpacity));
    if (look_.outline) {
        p.setPen(QPen(qevkitui::tokenColor(*look_.outline), 1));
        p.drawPath(shape);
    }
    // Drawn last and without antialiasing, so the hairline is one crisp row of pixels over the
    // fill and the outline.
    if (look_.bottomLine) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(0, height() - 1, width(), 1),
                   qevkitui::tokenColor(*look_.bottomLine, look_.bottomLineOpacity));
    }
}

qevkitui::VantorButton* labelButton(const std::string& title, qevkit::VantorIcon icon, qevkit::IconHue hue,
                                    qevkitui::VantorButtonKind kind, const char* name, std::function<void()> action) {
    auto* button = new qevkitui::VantorButton(kind);
    button->setContent(new qevkitui::VantorLabel(qtext(title), icon, hue));
    button->setAccessibleText(qtext(title));
    // A null or empty name leaves the object name unset.
    if (name && *name) button->setObjectName(name);
    // The button is the connection's context, so the action lives and dies with the button; an
    // empty action makes the click do nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

QWidget* textButton(const std::string& title, const QFont& font, qevkit::ColorToken color, const char* name,
                    std::function<void()> action) {
    auto* button = new QPushButton(qtext(title));
    button->setObjectName(name);
    button->setFlat(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, qevkitui::tokenColor(color));
    button->setPalette(palette);
    button->setStyleSheet("QPushButton { border: none; text-align: left; padding: 2px 0; }");
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

}  // namespace vantorel::console
