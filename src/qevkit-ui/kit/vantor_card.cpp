#include "qevkit-ui/kit/vantor_card.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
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

namespace {

// The card's face in a rectangle: the shadow's rings, the panel and its
// border.
void paintCardFace(QPainter& painter, const QRectF& outline, double radius) {
    painter.setRenderHint(QPainter::Antialiasing);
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

// Past this many pixels from each side the face is the same along its
// straight edges: the rounded corners and the shadow's room end within it.
constexpr int kCardCorner = 24;
constexpr int kCardPatch = 2 * kCardCorner + 1;

// The face of a card of the smallest size that holds all its corners,
// drawn once per appearance: a large card is stretched from it, where
// drawing each of the seven antialiased layers over the whole card would
// cost milliseconds a frame.
QPixmap cardPatch(const QMargins& room, double radius) {
    const QString key = QString("vantor-card-%1-%2-%3")
                            .arg(tokenColor(qevkit::Theme::cardShadow).rgba())
                            .arg(tokenColor(qevkit::Theme::vantorPanelElevated).rgba())
                            .arg(tokenColor(qevkit::Theme::vantorBorder).rgba());
    QPixmap patch;
    if (QPixmapCache::find(key, &patch)) return patch;
    QImage image(kCardPatch, kCardPatch, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintCardFace(painter, QRectF(image.rect()).marginsRemoved(QMarginsF(room)), radius);
    }
    patch = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, patch);
    return patch;
}

}  // namespace

void VantorCard::paintFace(QPainter& painter, const QRectF& outline) { paintCardFace(painter, outline, radius); }

void VantorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (w < kCardPatch || h < kCardPatch || devicePixelRatioF() != 1.0) {
        paintCardFace(painter, outlineRect(), radius);
        return;
    }
    // Nine pieces: the corners as drawn, the edges and the middle stretched
    // from the patch's middle row and column.
    const QPixmap patch = cardPatch(shadowRoom, radius);
    const int c = kCardCorner;
    const int midW = w - 2 * c;
    const int midH = h - 2 * c;
    const struct {
        QRect target;
        QRect source;
    } pieces[] = {
        {{0, 0, c, c}, {0, 0, c, c}},
        {{c, 0, midW, c}, {c, 0, 1, c}},
        {{w - c, 0, c, c}, {c + 1, 0, c, c}},
        {{0, c, c, midH}, {0, c, c, 1}},
        {{c, c, midW, midH}, {c, c, 1, 1}},
        {{w - c, c, c, midH}, {c + 1, c, c, 1}},
        {{0, h - c, c, c}, {0, c + 1, c, c}},
        {{c, h - c, midW, c}, {c, c + 1, 1, c}},
        {{w - c, h - c, c, c}, {c + 1, c + 1, c, c}},
    };
    for (const auto& piece : pieces) painter.drawPixmap(piece.target, patch, piece.source);
}

}  // namespace qevkitui
