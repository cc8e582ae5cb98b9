/*
 * Paints a Badge as a tinted capsule: its colour token at 16% as fill, a thin outline at 22%, and
 * the upper-cased label centred in the full colour. The size hint measures that same upper-cased
 * text in the badge's font plus fixed padding, so measuring and drawing agree.
 */
#include "qevkit-ui/kit/badge.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit-ui/kit/kit_font.h"

namespace qevkitui {
namespace {
// Padding on each side of the text: text 40 px wide and 12 px tall gives a hint of 54 by 18.
constexpr double kPadH = 7;
constexpr double kPadV = 3;
}  // namespace

Badge::Badge(const QString& text, qevkit::ColorToken color, QWidget* parent) : QLabel(text, parent), color_(color) {
    setFont(kitFont(9, qevkit::FontWeight::semibold, qevkit::FontDesign::rounded));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString Badge::shownText() const { return text().toUpper(); }

QSize Badge::sizeHint() const {
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(shownText()) + 2 * kPadH)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * kPadV)));
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect());
    // A corner radius of half the height turns the rectangle into a capsule with round ends.
    const double radius = area.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(area, radius, radius);
    painter.fillPath(capsule, tokenColor(color_, 0.16));
    // A 0.5 pt border inside the edge.
    painter.setPen(QPen(tokenColor(color_, 0.22), 0.5));
    painter.setBrush(Qt::NoBrush);
    // The inset of 0.25 is half the 0.5 pen width, so the whole stroke stays inside the widget.
    const QRectF inner = area.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setPen(tokenColor(color_));
    painter.setFont(font());
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

}  // namespace qevkitui
