/*
 * Paints the effect's source pixmap faded, offset sideways, lifted, scaled about its centre and
 * optionally brightened, using values the setters store. Each setter returns early when its value
 * is unchanged, so repeated calls cost no repaint. Only offset and lift move pixels outside the
 * widget's own rect, so only set and setLift refresh the bounding rect before asking for a
 * repaint. draw reads all five values on each paint.
 */
#include "ivukit-ui/chat/parts/ivu_slide_fade.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace ivukitui {

void IvuSlideFade::set(double opacity, double offset) {
    // Opacity is clamped before the comparison, so asking for 1.4 while already at 1.0 counts as
    // no change and causes no repaint.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_ && offset == offset_) return;
    opacity_ = opacity;
    offset_ = offset;
    updateBoundingRect();
    update();
}

void IvuSlideFade::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    update();
}

void IvuSlideFade::setLift(double lift) {
    if (lift == lift_) return;
    lift_ = lift;
    updateBoundingRect();
    update();
}

void IvuSlideFade::setBrightness(double brightness) {
    if (brightness == brightness_) return;
    brightness_ = brightness;
    update();
}

namespace {

// Adds `share` of full strength to each channel of a premultiplied image,
// in proportion to each pixel's coverage so its edge stays as it was.
QPixmap slideFadeBrightened(const QPixmap& pixmap, double share) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 0) continue;
            // Premultiplied channels may never exceed alpha, hence the cap. For example, share 0.2
            // on a pixel with alpha 128 adds 26 to each channel, and a red of 120 stops at 128.
            const int lift = static_cast<int>(share * alpha + 0.5);
            line[x] = qRgba(std::min(alpha, qRed(pixel) + lift), std::min(alpha, qGreen(pixel) + lift),
                            std::min(alpha, qBlue(pixel) + lift), alpha);
        }
    }
    QPixmap brightened = QPixmap::fromImage(image);
    brightened.setDevicePixelRatio(pixmap.devicePixelRatio());
    return brightened;
}

}  // namespace

QRectF IvuSlideFade::boundingRectFor(const QRectF& rect) const {
    // A negative offset widens the left edge and a positive one the right; only a positive lift
    // extends the top, so the area Qt clears covers the shifted drawing.
    return rect.adjusted(std::min(offset_, 0.0), -std::max(lift_, 0.0), std::max(offset_, 0.0), 0);
}

void IvuSlideFade::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    QPoint origin;
    QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    // Brightness above 1 is treated as 1; at 0 the pixmap is drawn untouched.
    if (brightness_ > 0) pixmap = slideFadeBrightened(pixmap, std::min(brightness_, 1.0));
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    // The centre is in logical units: on a 2x screen a 200-pixel-wide pixmap spans 100 points, so
    // the centre sits 50 points from origin.
    const QPointF centre = QPointF(origin) + QPointF(pixmap.width(), pixmap.height()) / 2 / pixmap.devicePixelRatio();
    painter->translate(centre + QPointF(offset_, -lift_));
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(QPointF(origin), pixmap);
    painter->restore();
}

}  // namespace ivukitui
