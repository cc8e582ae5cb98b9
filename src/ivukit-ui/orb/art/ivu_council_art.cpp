/*
 * Draws the council mark in the mark's 400-unit view box, scaled to the requested pixel size. Each
 * Part is a short list of layers painted in order; blurred layers are drawn on their own canvas,
 * blurred and laid over the target. Part images and composed stills are kept in one mutex-guarded
 * map for the process, keyed by part, pixels, theme and dim. still composes the five parts with
 * their own opacities into one cached image.
 */
#include "ivukit-ui/orb/art/ivu_council_art.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace ivukitui {

namespace IvuCouncilArt {

namespace {

namespace Mark = ivukit::IvuCouncilMark;
using ivukit::IvuCouncilLayer;

struct CouncilArtCache {
    std::mutex mutex;
    std::unordered_map<std::string, QImage> images;
};

CouncilArtCache& councilArtCache() {
    static CouncilArtCache cache;
    return cache;
}

std::string councilNumber(double value) {
    // Shortest text that reads back to the same double, so equal values always give equal keys.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Rounds to three decimals so nearly equal dims share a key; for example 0.12345 becomes 0.123.
double councilThousandth(double dim) { return std::round(dim * 1000) / 1000; }

QColor councilColor(std::uint32_t rgb, double alpha = 1) {
    // Reads a packed 0xRRGGBB value; alpha comes separately as a fraction.
    QColor color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QImage councilCanvas(int pixels) {
    QImage canvas(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// A painter whose coordinates are the 400-unit view box (y down, as Qt's).
void councilBegin(QPainter& painter, int pixels) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: 200 pixels over the 400-unit box scales by 0.5.
    painter.scale(pixels / Mark::viewBox, pixels / Mark::viewBox);
}

// Draws `draw` into its own canvas, blurs it and lays it over the target.
template <class Draw>
void councilBlurred(QPainter& target, int pixels, double sigmaUnits, double opacity, Draw draw) {
    // The sigma is converted from view-box units to pixels; for example 8 units at 200 pixels
    // blurs by 4. The target's transform is reset so the layer is laid pixel for pixel at the
    // origin.
    QImage layer = councilCanvas(pixels);
    {
        QPainter painter(&layer);
        councilBegin(painter, pixels);
        draw(painter);
    }
    if (!ivukit::IvuBoxBlur::blur(layer.bits(), layer.width(), layer.height(),
                                  static_cast<std::size_t>(layer.bytesPerLine()), sigmaUnits * pixels / Mark::viewBox))
        return;  // a failed blur leaves the layer out
    target.save();
    target.resetTransform();
    target.setOpacity(opacity);
    target.drawImage(0, 0, layer);
    target.restore();
}

QPainterPath councilArcPath(const Mark::Arc& arc) {
    const auto circle = Mark::circleOf(arc);
    // The span is turned to the arc's direction: with sweep it is made positive (clockwise on a
    // y-down screen) by adding a full turn; without sweep it is made negative. Example: start 0,
    // end -pi/2 with sweep gives a span of 3pi/2.
    double span = circle.endAngle - circle.startAngle;  // y down: increasing is clockwise
    if (arc.sweep) {
        if (span < 0) span += 2 * M_PI;
    } else if (span > 0) {
        span -= 2 * M_PI;
    }
    const QRectF box(circle.centre.x - arc.radius, circle.centre.y - arc.radius, 2 * arc.radius, 2 * arc.radius);
    QPainterPath path(QPointF(arc.from.x, arc.from.y));
    // Qt counts angles counter-clockwise on screen.
    path.arcTo(box, -circle.startAngle * 180 / M_PI, -span * 180 / M_PI);
    return path;
}

void councilRing(QPainter& painter, bool front) {
    painter.save();
    painter.translate(Mark::centre.x, Mark::centre.y);
    painter.rotate(Mark::ringRotationDegrees);
    // The ring is an ellipse rotated about the mark's centre; each call strokes one half of it.
    const QRectF ellipse(-Mark::ringRadiusX, -Mark::ringRadiusY, 2 * Mark::ringRadiusX, 2 * Mark::ringRadiusY);
    QPainterPath path;
    // The back half passes above the centre, the front half below it.
    path.arcMoveTo(ellipse, front ? 180 : 0);
    path.arcTo(ellipse, front ? 180 : 0, 180);
    const QRectF bounds = path.boundingRect();
    // The gradient runs horizontally across the half's bounding box, and the ring always takes its
    // colours from the dark palette whatever the theme.
    QLinearGradient gradient(bounds.left(), bounds.top(), bounds.right(), bounds.top());
    const auto& ring = Mark::palette(Mark::Theme::dark).ring;
    for (std::size_t i = 0; i < ring.size(); ++i) gradient.setColorAt(Mark::ringStopOffsets[i], councilColor(ring[i]));
    painter.setOpacity(front ? 1.0 : Mark::ringBackOpacity);
    painter.strokePath(path, QPen(QBrush(gradient), Mark::ringWidth, Qt::SolidLine, Qt::RoundCap));
    painter.restore();
}

// Dim only changes the arc glows' opacity; every other layer ignores it.
void councilLayer(QPainter& painter, IvuCouncilLayer layer, int pixels, Mark::Theme theme, double dim) {
    const auto& palette = Mark::palette(theme);
    const QPointF centre(Mark::centre.x, Mark::centre.y);
    switch (layer) {
        case IvuCouncilLayer::halo:
            councilBlurred(painter, pixels, Mark::softSigma, 1, [&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(councilColor(palette.halo));
                p.drawEllipse(centre, Mark::haloRadius, Mark::haloRadius);
            });
            break;
        case IvuCouncilLayer::arcGlows:
            for (const auto& arc : Mark::arcs()) {
                councilBlurred(painter, pixels, Mark::glowSigma, dim * Mark::arcGlowOpacity, [&](QPainter& p) {
                    p.strokePath(councilArcPath(arc), QPen(councilColor(palette.bright.at(arc.seat)),
                                                           Mark::arcGlowWidth, Qt::SolidLine, Qt::RoundCap));
                });
            }
            break;
        case IvuCouncilLayer::arcs:
            for (const auto& arc : Mark::arcs()) {
                const QPainterPath path = councilArcPath(arc);
                const QRectF b = path.boundingRect();
                // The gradient endpoints are the arc's fractions of its own path's bounding box.
                QLinearGradient gradient(b.left() + arc.gradient.x1 * b.width(), b.top() + arc.gradient.y1 * b.height(),
                                         b.left() + arc.gradient.x2 * b.width(),
                                         b.top() + arc.gradient.y2 * b.height());
                gradient.setColorAt(0, councilColor(palette.deep.at(arc.seat)));
                gradient.setColorAt(1, councilColor(palette.bright.at(arc.seat)));
                painter.strokePath(path, QPen(QBrush(gradient), Mark::arcWidth, Qt::SolidLine, Qt::RoundCap));
            }
            break;
        case IvuCouncilLayer::ringBack: councilRing(painter, false); break;
        case IvuCouncilLayer::ringFront: councilRing(painter, true); break;
        case IvuCouncilLayer::planet: {
            const QRectF disc(Mark::centre.x - Mark::planetRadius, Mark::centre.y - Mark::planetRadius,
                              2 * Mark::planetRadius, 2 * Mark::planetRadius);
            QRadialGradient gradient(disc.left() + Mark::orbGradientCx * disc.width(),
                                     disc.top() + Mark::orbGradientCy * disc.height(),
                                     Mark::orbGradientR * disc.width());
            for (std::size_t i = 0; i < palette.orb.size(); ++i)
                gradient.setColorAt(Mark::orbGradientOffsets[i], councilColor(palette.orb[i]));
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.drawEllipse(disc);
            break;
        }
        case IvuCouncilLayer::light:
            councilBlurred(painter, pixels, Mark::glowSigma, 1, [&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(councilColor(Mark::lightInk));
                p.drawEllipse(QPointF(Mark::lightCentre.x, Mark::lightCentre.y), Mark::lightRadius, Mark::lightRadius);
            });
            break;
        case IvuCouncilLayer::rim:
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(councilColor(Mark::rimInk, Mark::rimOpacity), Mark::rimWidth));
            painter.drawEllipse(centre, Mark::rimRadius, Mark::rimRadius);
            break;
    }
}

// The order within each list is the paint order, later layers on top.
std::vector<IvuCouncilLayer> councilLayersOf(Part part) {
    switch (part) {
        case Part::halo: return {IvuCouncilLayer::halo};
        case Part::arcs: return {IvuCouncilLayer::arcGlows, IvuCouncilLayer::arcs};
        case Part::orbBelow: return {IvuCouncilLayer::ringBack, IvuCouncilLayer::planet};
        case Part::light: return {IvuCouncilLayer::light};
        case Part::orbAbove: return {IvuCouncilLayer::rim, IvuCouncilLayer::ringFront};
    }
    // A value outside the enum yields no layers.
    return {};
}

template <class Make>
std::optional<QImage> councilCached(const std::string& key, Make make) {
    auto& cache = councilArtCache();
    {
        std::lock_guard lock(cache.mutex);
        if (const auto found = cache.images.find(key); found != cache.images.end()) return found->second;
    }
    auto made = make();
    if (!made) return std::nullopt;
    std::lock_guard lock(cache.mutex);
    return cache.images.try_emplace(key, std::move(*made)).first->second;
}

}  // namespace

std::string keyName(Part part) {
    switch (part) {
        case Part::halo: return "halo";
        case Part::arcs: return "arcs";
        case Part::orbBelow: return "orbBelow";
        case Part::light: return "light";
        case Part::orbAbove: return "orbAbove";
    }
    return "halo";
}

std::string imageKey(Part part, int pixels, Mark::Theme theme, double dim) {
    // Only the arcs depend on dim, so every other part shares one image for all dims.
    const double figure = part == Part::arcs ? councilThousandth(dim) : 1.0;
    return keyName(part) + "|" + std::to_string(pixels) + "|" + std::string(Mark::rawValue(theme)) + "|" +
           councilNumber(figure);
}

std::string stillKey(int pixels, Mark::Theme theme, double dim, double haloOpacity) {
    return "still|" + std::to_string(pixels) + "|" + std::string(Mark::rawValue(theme)) + "|" + councilNumber(dim) +
           "|" + councilNumber(haloOpacity);
}

std::optional<QImage> image(Part part, int pixels, Mark::Theme theme, double dim) {
    if (pixels < 1) return std::nullopt;
    // Drawing with the rounded dim makes the image match the rounded dim in its key.
    const double rounded = councilThousandth(dim);
    return councilCached(imageKey(part, pixels, theme, dim), [&]() -> std::optional<QImage> {
        QImage canvas = councilCanvas(pixels);
        if (canvas.isNull()) return std::nullopt;
        QPainter painter(&canvas);
        councilBegin(painter, pixels);
        for (const auto layer : councilLayersOf(part)) {
            painter.save();
            councilLayer(painter, layer, pixels, theme, rounded);
            painter.restore();
        }
        painter.end();
        return canvas;
    });
}

std::optional<QImage> still(int pixels, Mark::Theme theme, double dim, double haloOpacity) {
    if (pixels < 1) return std::nullopt;
    // Each part comes from image(), which takes the cache lock itself; this works because make
    // runs outside the lock. A missing part is skipped, and the halo's opacity is dim x
    // haloOpacity clamped to 0..1.
    return councilCached(stillKey(pixels, theme, dim, haloOpacity), [&]() -> std::optional<QImage> {
        QImage canvas = councilCanvas(pixels);
        if (canvas.isNull()) return std::nullopt;
        QPainter painter(&canvas);
        const std::pair<Part, double> layers[] = {
            {Part::halo, std::clamp(dim * haloOpacity, 0.0, 1.0)},
            {Part::arcs, 1},
            {Part::orbBelow, 1},
            {Part::light, Mark::lightOpacity},
            {Part::orbAbove, 1},
        };
        for (const auto& [part, opacity] : layers) {
            const auto partImage = image(part, pixels, theme, dim);
            if (!partImage) continue;
            painter.setOpacity(opacity);
            painter.drawImage(0, 0, *partImage);
        }
        painter.end();
        return canvas;
    });
}

std::size_t cachedCount() {
    // Counts part images and stills together.
    auto& cache = councilArtCache();
    std::lock_guard lock(cache.mutex);
    return cache.images.size();
}

}  // namespace IvuCouncilArt

}  // namespace ivukitui
