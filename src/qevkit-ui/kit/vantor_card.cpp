#include "qevkit-ui/kit/vantor_card.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "qevkit-ui/kit/kit_color.h"
#include "qevkit/foundation/design/theme.h"

namespace qevkitui {

VantorCard::VantorCard(double padding, QWidget* content, QWidget* parent)
    : QWidget(parent), padding_(padding), content_(content) {
    auto* column = new QVBoxLayout(this);
    const int pad = static_cast<int>(std::lround(padding));
    column->setContentsMargins(shadowRoom.left() + pad, shadowRoom.top() + pad, shadowRoom.right() + pad,
                               shadowRoom.bottom() + pad);
    column->setSpacing(0);
    if (content_) column->addWidget(content_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(0);
}

QRectF VantorCard::outlineRect() const { return QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom)); }

void VantorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = outlineRect();

    // The shadow: the shape widened step by step, each ring a share of 12%.
    constexpr int kBlur = 6;
    const QColor shadowBase = tokenColor(qevkit::Theme::cardShadow, 0.12);
    for (int i = kBlur; i >= 1; --i) {
        QColor ring = shadowBase;
        ring.setAlphaF(shadowBase.alphaF() * static_cast<float>(2.0 * (kBlur + 1 - i) / (kBlur * (kBlur + 1))));
        const QRectF r = outline.translated(0, 2).adjusted(-i, -i, i, i);
        QPainterPath path;
        path.addRoundedRect(r, radius + i, radius + i);
        painter.fillPath(path, ring);
    }

    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    painter.fillPath(shape, tokenColor(qevkit::Theme::vantorPanelElevated, 0.92));
    painter.setPen(QPen(tokenColor(qevkit::Theme::vantorBorder, 0.85), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = outline.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, radius - 0.5, radius - 0.5);
}

}  // namespace qevkitui
