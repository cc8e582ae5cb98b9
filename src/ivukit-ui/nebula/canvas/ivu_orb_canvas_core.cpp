/*
 * Draws an orb core entirely in software. render builds a premultiplied ARGB image in layers: a
 * lit base disc, four plasma blobs each blurred on its own layer and screened on, a shade over the
 * lower part and a blurred highlight, then erases everything outside the disc. The widget only
 * keeps the size, time, plasma set and level; setTime and setLevel store a value and schedule a
 * repaint, and paintEvent calls render at device pixels with the shared active appearance. A
 * change of that shared appearance also repaints, so the night colour follows it.
 */
#include "ivukit-ui/nebula/canvas/ivu_orb_canvas_core.h"

#include <algorithm>
#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ivukit/orb/art/ivu_council_mark.h"
#include "ivukit/orb/nebula/ivu_orb_canvas_blobs.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"

namespace ivukitui {

namespace {

// Opacity is clamped to 0..1 before it reaches the colour, so blob opacities outside that range
// still give a valid alpha. Blob colours come through here without an appearance, so they always
// use the dark variant.
QColor canvasTokenColor(const qevkit::ColorToken& token, double opacity,
                        qevkit::Appearance appearance = qevkit::Appearance::dark) {
    return qevkitui::tokenColor(token, appearance, std::clamp(opacity, 0.0, 1.0));
}

QColor canvasBlobColor(const qevkit::IvuPlasma::PlasmaSet& plasma, ivukit::IvuCanvasBlob::Ink ink, double opacity) {
    using Ink = ivukit::IvuCanvasBlob::Ink;
    // The four cases cover every ink; the return after the switch only serves a value outside the
    // enum, which falls back to plasma.a.
    switch (ink) {
        case Ink::a: return canvasTokenColor(plasma.a, opacity);
        case Ink::aSoft: return canvasTokenColor(plasma.aSoft, opacity);
        case Ink::b: return canvasTokenColor(plasma.b, opacity);
        case Ink::c: return canvasTokenColor(plasma.c, opacity);
    }
    return canvasTokenColor(plasma.a, opacity);
}

// Every layer starts fully transparent in the premultiplied format whose raw bytes the box blur is
// handed.
QImage canvasLayer(const QSize& size) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Blurs in place; the row stride is passed separately because a QImage row may be longer than
// width times four bytes.
void canvasBlur(QImage& layer, double sigma) {
    ivukit::IvuBoxBlur::blur(layer.bits(), layer.width(), layer.height(),
                             static_cast<std::size_t>(layer.bytesPerLine()), sigma);
}

}  // namespace

// The side is rounded and floored at one pixel, so 90.4 gives a 90 by 90 widget and a zero or
// negative size still gives 1 by 1.
IvuOrbCanvasCore::IvuOrbCanvasCore(double size, double t, const qevkit::IvuPlasma::PlasmaSet& plasma, double level,
                                   QWidget* parent)
    : QWidget(parent), size_(size), t_(t), plasma_(plasma), level_(level) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // qOverload picks the no-argument update, since QWidget::update is overloaded.
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this,
            qOverload<>(&QWidget::update));
    const int side = std::max(1, static_cast<int>(std::lround(size)));
    resize(side, side);
}

// Uses the same rounding as the constructor, so layouts ask for exactly the size the widget was
// resized to.
QSize IvuOrbCanvasCore::sizeHint() const {
    const int side = std::max(1, static_cast<int>(std::lround(size_)));
    return {side, side};
}

// Only stores the time; drawing happens in paintEvent, and Qt merges several update calls before a
// paint into one repaint.
void IvuOrbCanvasCore::setTime(double t) {
    t_ = t;
    update();
}

void IvuOrbCanvasCore::setLevel(double level) {
    level_ = level;
    update();
}

// The disc fits the shorter side, centred: for 200 by 100 pixels r is 50, the centre is (100, 50)
// and the disc spans x 50 to 150.
QImage IvuOrbCanvasCore::render(int width, int height, double t, const qevkit::IvuPlasma::PlasmaSet& plasma,
                                double level, qevkit::Appearance appearance) {
    // Zero or negative sizes are raised to one pixel, so the image is never null.
    const QSize size(std::max(width, 1), std::max(height, 1));
    QImage out = canvasLayer(size);
    const double w = size.width(), h = size.height();
    const double r = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
    const double side = std::min(w, h);
    const QRectF disc(cx - r, cy - r, 2 * r, 2 * r);
    const auto night = qevkit::IvuColor::night;

    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Base: lit from the upper left.
    QRadialGradient base(QPointF(cx - 0.36 * r, cy - 0.44 * r), 1.2 * r);
    // The lit spot is white at about 16% alpha (0.16 × 255 rounds to 41), fading to the night
    // colour at 0.92 opacity at 1.2 radii.
    base.setColorAt(0, QColor(255, 255, 255, static_cast<int>(std::lround(0.16 * 255))));
    base.setColorAt(1, canvasTokenColor(night, 0.92, appearance));
    painter.setBrush(base);
    painter.drawEllipse(disc);

    // Blobs, each blurred in its own layer and screened over.
    for (int i = 0; i < 4; ++i) {
        // place gives blob i's centre, radius and opacity for this time and level.
        const auto place = ivukit::IvuOrbCanvasMaths::place(i, t, level, cx, cy, r);
        const auto& blob = ivukit::IvuOrbCanvasMaths::blobs()[static_cast<std::size_t>(i)];
        // Each blob gets its own layer so the blur softens only that blob and not the base beneath
        // it.
        QImage layer = canvasLayer(size);
        {
            QPainter blobPainter(&layer);
            blobPainter.setRenderHint(QPainter::Antialiasing);
            blobPainter.setPen(Qt::NoPen);
            // The gradient radius is kept positive even when a blob shrinks to nothing.
            QRadialGradient fill(QPointF(place.x, place.y), std::max(place.radius, 0.01));
            fill.setColorAt(0, canvasBlobColor(plasma, blob.ink, place.opacity));
            // The outer stop is the same ink at zero opacity, so the edge fades out without
            // shifting hue.
            fill.setColorAt(1, canvasBlobColor(plasma, blob.ink, 0));
            blobPainter.setBrush(fill);
            blobPainter.drawEllipse(QPointF(place.x, place.y), place.radius, place.radius);
        }
        // The blur scales with the disc: a 100-pixel side blurs with sigma 9.
        canvasBlur(layer, 0.09 * side);
        // Screen only brightens, so overlapping blobs add light and never darken the base.
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.drawImage(0, 0, layer);
    }
    // Back to normal blending for the shade and the highlight.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Shade: the lower part darkens.
    QRadialGradient shade(QPointF(cx, cy + 0.3 * r), r);
    // With the focal point at the centre, the ring stays transparent out to 30% of the radius and
    // darkens to the night colour at half opacity by the rim.
    shade.setFocalPoint(QPointF(cx, cy + 0.3 * r));
    const double inner = 0.3;
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(inner, Qt::transparent);
    shade.setColorAt(1, canvasTokenColor(night, 0.5, appearance));
    // save and restore keep the disc clip from reaching the highlight drawn after it.
    painter.save();
    QPainterPath clip;
    clip.addEllipse(disc);
    painter.setClipPath(clip);
    painter.setBrush(shade);
    painter.drawEllipse(disc);
    painter.restore();

    // Highlight at the top, blurred.
    QImage highlight = canvasLayer(size);
    {
        QPainter lightPainter(&highlight);
        lightPainter.setRenderHint(QPainter::Antialiasing);
        lightPainter.setPen(Qt::NoPen);
        QLinearGradient fill(QPointF(cx, cy - 0.72 * r), QPointF(cx, cy - 0.22 * r));
        fill.setColorAt(0, QColor(255, 255, 255, 128));
        fill.setColorAt(1, QColor(255, 255, 255, 0));
        lightPainter.setBrush(fill);
        // For r = 50 the highlight is a 40 by 25 ellipse whose top is 36 above the centre and
        // which is shifted 6 to the left of it.
        lightPainter.drawEllipse(QRectF(cx - 0.52 * r, cy - 0.72 * r, 0.8 * r, 0.5 * r));
    }
    // The blur is floored at one pixel: a 20-pixel side gives 0.6, raised to 1.
    canvasBlur(highlight, std::max(0.03 * side, 1.0));
    painter.drawImage(0, 0, highlight);

    // The circular clip: nothing outside the disc.
    QPainterPath outside;
    // Odd-even fill of the rectangle plus the disc covers only the area outside the disc; Clear
    // mode then wipes the blur that spilled past the edge to transparent.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(0, 0, w, h));
    outside.addEllipse(disc);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawPath(outside);
    return out;
}

// Renders anew on every paint at physical pixels: a 90-point widget at ratio 2 gets a 180-pixel
// image, tagged with that ratio so it draws back at 90 points.
void IvuOrbCanvasCore::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    QImage image =
        render(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)), t_,
               plasma_, level_, qevkitui::ActiveAppearance::shared().current());
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image);
}

}  // namespace ivukitui
