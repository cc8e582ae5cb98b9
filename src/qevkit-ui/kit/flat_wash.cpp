#include "qevkit-ui/kit/flat_wash.h"

#include <QImage>
#include <QPainter>

namespace qevkitui {

QColor flatWash(const QColor& base, const QColor& wash) {
    // The painter's own blend on one pixel: its rounding is the one a fill
    // of any size gets.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(base);
    {
        QPainter painter(&pixel);
        painter.fillRect(pixel.rect(), wash);
    }
    return pixel.pixelColor(0, 0);
}

QColor FlatWash::over(const QColor& base, const QColor& wash) {
    if (!flat_.isValid() || base != base_ || wash != wash_) {
        base_ = base;
        wash_ = wash;
        flat_ = flatWash(base, wash);
    }
    return flat_;
}

}  // namespace qevkitui
