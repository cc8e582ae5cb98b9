/*
 * Builds and caches the sheen: a white ellipse fading from its top to transparent at its bottom,
 * blurred, with padding around it so the blur is not cut off. Images are kept for the process in a
 * map keyed by the printed width, height, blur and scale, with no limit, and cachedCount reports
 * how many there are.
 */
#include "ivukit-ui/nebula/stage/ivu_orb_sheen.h"

#include <cmath>
#include <map>
#include <string>

#include <QLinearGradient>
#include <QPainter>

#include "ivukit/orb/art/ivu_council_mark.h"
#include "ivukit/orb/motion/ivu_pellum_style.h"
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"

namespace ivukitui::IvuOrbSheen {

namespace {

std::map<std::string, QImage>& sheenCache() {
    static std::map<std::string, QImage> cache;
    return cache;
}

}  // namespace

// Three blurs, rounded up: a blur of 2.5 pads by 8.
double padding(double blur) { return std::ceil(3 * blur); }

std::size_t cachedCount() { return sheenCache().size(); }

std::optional<QImage> image(double width, double height, double blur, double scale) {
    // Written as !(x > 0) so that NaN is rejected as well as zero and negatives.
    if (!(width > 0) || !(height > 0) || !(scale > 0)) return std::nullopt;
    const std::string key = ivukit::nebulaNumberText(width) + "x" + ivukit::nebulaNumberText(height) + "|" +
                            ivukit::nebulaNumberText(blur) + "|" + ivukit::nebulaNumberText(scale);
    auto& cache = sheenCache();
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    // A negative blur gives no padding.
    const double pad = padding(std::max(blur, 0.0));
    // For width 40, height 20, blur 2 and scale 2: pad 6, so the image is 104 by 64 pixels.
    const int pixelsWide = static_cast<int>(std::lround((width + 2 * pad) * scale));
    const int pixelsHigh = static_cast<int>(std::lround((height + 2 * pad) * scale));
    if (pixelsWide <= 0 || pixelsHigh <= 0) return std::nullopt;
    QImage out(pixelsWide, pixelsHigh, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return std::nullopt;
    out.fill(Qt::transparent);
    {
        QPainter painter(&out);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawing is in points; the blur below works in pixels, hence blur times scale.
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        QLinearGradient fill(QPointF(0, pad), QPointF(0, pad + height));
        fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, static_cast<float>(ivukit::IvuPellumMotion::sheenTopAlpha)));
        fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(pad, pad, width, height));
    }
    ivukit::IvuBoxBlur::blur(out.bits(), out.width(), out.height(), static_cast<std::size_t>(out.bytesPerLine()),
                             blur * scale);
    // Only a finished image is cached; every earlier return leaves the map unchanged.
    cache.emplace(key, out);
    return out;
}

}  // namespace ivukitui::IvuOrbSheen
