#include "ivukit-ui/chat/parts/ivu_slide_fade.h"

#include <algorithm>

#include <QPainter>

namespace ivukitui {

void IvuSlideFade::set(double opacity, double offset) {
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

QRectF IvuSlideFade::boundingRectFor(const QRectF& rect) const {
    return rect.adjusted(std::min(offset_, 0.0), -std::max(lift_, 0.0), std::max(offset_, 0.0), 0);
}

void IvuSlideFade::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    const QPointF centre = QPointF(origin) + QPointF(pixmap.width(), pixmap.height()) / 2 / pixmap.devicePixelRatio();
    painter->translate(centre + QPointF(offset_, -lift_));
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(QPointF(origin), pixmap);
    painter->restore();
}

}  // namespace ivukitui
