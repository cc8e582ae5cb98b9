#include "ivukit-ui/orb/view/ivu_council_stage_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QWindow>

#include "ivukit-ui/orb/art/ivu_council_art.h"
#include "ivukit/orb/motion/ivu_bezier.h"
#include "ivukit/orb/motion/ivu_pellum_face.h"
#include "qevkit-ui/kit/window_exposure.h"

namespace ivukitui {

namespace {

// The part of a premultiplied image that holds any ink, with a clear pixel
// around it so that smooth sampling at its edge reads what the whole image
// would; empty for a clear image.
QRect inkBounds(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width() && qAlpha(line[x]) == 0) ++x;
        if (x == image.width()) continue;
        int last = image.width() - 1;
        while (qAlpha(line[last]) == 0) --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1).intersected(image.rect());
}

}  // namespace

IvuCouncilStageView::IvuCouncilStageView(QWidget* parent)
    : QWidget(parent), exposure_(new qevkitui::WindowExposure(this, [this] { syncLoops(); })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    clock_.setTimerType(Qt::CoarseTimer);
    clock_.setInterval(1000 / calmFramesPerSecond);
    connect(&clock_, &QTimer::timeout, this, &IvuCouncilStageView::clockTick);
    elapsed_.start();
}

double IvuCouncilStageView::seconds() const { return static_cast<double>(elapsed_.elapsed()) / 1000.0 + offset_; }

void IvuCouncilStageView::advanceForTesting(double seconds) {
    offset_ += seconds;
    tick();
}

void IvuCouncilStageView::setOnScreenForTesting(std::optional<bool> onScreen) {
    onScreenForTesting_ = onScreen;
    syncLoops();
}

void IvuCouncilStageView::setModel(const ivukit::IvuCouncilStageModel& model) {
    const bool pressChanged = model.pressed != model_.pressed;
    const double now = seconds();
    if (pressChanged) {
        // From wherever the press stands now, never a jump.
        pressFrom_ = pressAt(now);
        pressTo_ = model.pressed ? ivukit::IvuPellumMotion::pressScale : 1.0;
        pressStart_ = now;
    }
    model_ = model;
    syncLoops();
    tick();
}

double IvuCouncilStageView::pressAt(double now) const {
    if (pressStart_ < 0) return pressTo_;
    const double f = (now - pressStart_) / ivukit::IvuPellumMotion::pressSeconds;
    if (f >= 1) return pressTo_;
    return pressFrom_ + (pressTo_ - pressFrom_) * ivukit::IvuCurves::ease.value(f);
}

bool IvuCouncilStageView::onScreen() const {
    if (!isVisible()) return false;
    if (onScreenForTesting_) return *onScreenForTesting_;
    const QWindow* handle = window() ? window()->windowHandle() : nullptr;
    return handle && handle->isExposed();
}

bool IvuCouncilStageView::pressing(double now) const {
    return pressStart_ >= 0 && now - pressStart_ < ivukit::IvuPellumMotion::pressSeconds;
}

void IvuCouncilStageView::syncLoops() {
    const bool press = pressing(seconds());
    const bool wanted = (model_.wantsLoops(onScreen()) || press) && isVisible();
    const int interval = 1000 / (press ? framesPerSecond : calmFramesPerSecond);
    // Calm loops may fire a few milliseconds off so that every stage, and
    // other timers, wake the program together; a press keeps its pace.
    const Qt::TimerType type = press ? Qt::PreciseTimer : Qt::CoarseTimer;
    if (wanted && (clock_.interval() != interval || clock_.timerType() != type)) {
        clock_.stop();
        clock_.setTimerType(type);
        clock_.setInterval(interval);
    }
    if (wanted && !clock_.isActive()) clock_.start();
    if (!wanted && clock_.isActive()) clock_.stop();
}

void IvuCouncilStageView::advance() {
    const double now = seconds();
    frame_ = ivukit::IvuCouncilFrame::at(model_, now, model_.wantsLoops(onScreen()));
    pressScale_ = pressAt(now);
    syncLoops();
}

void IvuCouncilStageView::clockTick() {
    advance();
    // Painted at once: a queued update would wake the event loop a second
    // time for every frame.
    repaint();
}

void IvuCouncilStageView::tick() {
    advance();
    update();
}

void IvuCouncilStageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    exposure_->follow();
    syncLoops();
}

void IvuCouncilStageView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncLoops();
    // A hidden orb keeps no ready frames.
    readyKey_.clear();
    arcs_ = QImage();
    haloFrames_.clear();
    planet_ = QImage();
}

bool IvuCouncilStageView::event(QEvent* event) {
    // Exposure changes reach the window, and the watch on it passes them on;
    // activation and the next tick check again too.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
        event->type() == QEvent::UpdateRequest)
        syncLoops();
    return QWidget::event(event);
}

void IvuCouncilStageView::prepare(int pixels) {
    // Most frames change neither: no key is spelled out for them.
    if (!readyKey_.empty() && pixels == readyPixels_ && model_ == readyModel_) return;
    readyPixels_ = pixels;
    readyModel_ = model_;
    std::string key = model_.paintKey(pixels);
    if (key == readyKey_) return;
    readyKey_ = std::move(key);
    arcs_ = IvuCouncilArt::image(IvuCouncilArt::Part::arcs, pixels, model_.theme, model_.dim).value_or(QImage());
    arcsInk_ = inkBounds(arcs_);
    haloFrames_.assign(haloSteps + 1, QImage());
    planet_ = QImage();
    planetLight_ = -1;
}

const QImage& IvuCouncilStageView::haloFrame(int step) {
    QImage& frame = haloFrames_[static_cast<std::size_t>(step)];
    if (!frame.isNull()) return frame;
    const auto halo = IvuCouncilArt::image(IvuCouncilArt::Part::halo, arcs_.width(), model_.theme, model_.dim);
    if (!halo) return frame;
    using namespace ivukit::IvuCouncilMotion;
    const double f = static_cast<double>(step) / haloSteps;
    const double scale = 1 + (haloScaleHigh - 1) * f;
    const double opacity = (haloOpacityLow + (haloOpacityHigh - haloOpacityLow) * f) * model_.dim;
    frame = QImage(halo->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double p = halo->width();
    painter.translate(p / 2, p / 2);
    painter.scale(scale, scale);
    painter.setOpacity(std::min(opacity, 1.0));
    painter.drawImage(QRectF(-p / 2, -p / 2, p, p), *halo);
    painter.end();
    frame.setDevicePixelRatio(devicePixelRatioF());
    return frame;
}

const QImage& IvuCouncilStageView::planetImage(double lightOpacity) {
    // The three parts turn and breathe together: one image, redrawn only
    // when the highlight follows the voice.
    const int light = static_cast<int>(std::lround(std::clamp(lightOpacity, 0.0, 1.0) * 255));
    if (light == planetLight_ && !planet_.isNull()) return planet_;
    planetLight_ = light;
    using Part = IvuCouncilArt::Part;
    const int pixels = arcs_.width();
    planet_ = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    planet_.fill(Qt::transparent);
    QPainter painter(&planet_);
    const auto layer = [&](Part part, double opacity) {
        if (const auto image = IvuCouncilArt::image(part, pixels, model_.theme, model_.dim)) {
            painter.setOpacity(opacity);
            painter.drawImage(0, 0, *image);
        }
    };
    layer(Part::orbBelow, 1);
    layer(Part::light, light / 255.0);
    layer(Part::orbAbove, 1);
    painter.end();
    planetInk_ = inkBounds(planet_);
    return planet_;
}

void IvuCouncilStageView::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height()) > 0 ? std::min(width(), height()) : model_.size;
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatioF())));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(pressScale_, pressScale_);
    const QRectF square(-side / 2, -side / 2, side, side);
    const auto theme = model_.theme;
    if (model_.isStill()) {
        if (const auto still = IvuCouncilArt::still(pixels, theme, model_.dim, model_.stillHaloOpacity()))
            painter.drawImage(square, *still);
        return;
    }
    prepare(pixels);
    if (arcs_.isNull()) return;
    const double ratio = devicePixelRatioF();
    // Qt splits a fill of more than 96 lines across its thread pool; for
    // images this small waking the pool costs more than the drawing, so each
    // is drawn in bands of whole device lines.
    const auto inBands = [&](const QTransform& placed, const QRectF& bounds, const auto& paint) {
        const double band = drawBandLines / ratio;
        for (double top = std::floor(bounds.top() * ratio) / ratio; top < bounds.bottom(); top += band) {
            painter.setTransform(QTransform());
            painter.setClipRect(QRectF(bounds.left() - 1, top, bounds.width() + 2, band));
            painter.setTransform(placed);
            paint();
        }
        painter.setClipping(false);
    };
    // Only the inked part of an image is drawn: a turned draw samples every
    // pixel it covers, clear or not.
    const auto drawPart = [&](const QImage& image, const QRect& ink, double opacity, double scale, double turn) {
        if (image.isNull() || ink.isEmpty() || opacity <= 0) return;
        const double k = side / image.width();
        const QRectF target(square.left() + ink.x() * k, square.top() + ink.y() * k, ink.width() * k, ink.height() * k);
        QTransform placed = painter.transform();
        placed.rotate(turn * 180 / M_PI);
        placed.scale(scale, scale);
        painter.save();
        painter.setOpacity(std::min(opacity, 1.0));
        inBands(placed, placed.mapRect(target), [&] { painter.drawImage(target, image, ink); });
        painter.restore();
    };
    const auto draw = [&](const QImage& image, double opacity, double scale, double turn) {
        drawPart(image, image.rect(), opacity, scale, turn);
    };
    using namespace ivukit::IvuCouncilMotion;
    if (pixels > readyHaloMaxPixels) {
        if (const auto halo = IvuCouncilArt::image(IvuCouncilArt::Part::halo, pixels, theme, model_.dim))
            draw(*halo, frame_.haloOpacity, frame_.haloScale, 0);
    } else if (const double swell = std::clamp((frame_.haloScale - 1) / (haloScaleHigh - 1), 0.0, 1.0);
               pressScale_ == 1) {
        const QImage& halo = haloFrame(static_cast<int>(std::lround(swell * haloSteps)));
        // Unscaled and unturned: a plain copy onto whole pixels.
        painter.save();
        painter.resetTransform();
        const double haloRatio = halo.devicePixelRatio();
        const QPointF at(std::round((width() - pixels / haloRatio) / 2 * haloRatio) / haloRatio,
                         std::round((height() - pixels / haloRatio) / 2 * haloRatio) / haloRatio);
        // A copy needs no clip to keep to its band: each band copies its own
        // lines.
        for (int top = 0; top < halo.height(); top += drawBandLines)
            painter.drawImage(at + QPointF(0, top / haloRatio), halo,
                              QRect(0, top, halo.width(), std::min(drawBandLines, halo.height() - top)));
        painter.restore();
    } else {
        draw(haloFrame(static_cast<int>(std::lround(swell * haloSteps))), 1, 1, 0);
    }
    if (frame_.voiceGlowOpacity > 0)
        if (const auto glow = IvuCouncilArt::image(IvuCouncilArt::Part::halo, pixels, theme, model_.dim))
            draw(*glow, frame_.voiceGlowOpacity, frame_.voiceGlowScale, 0);
    drawPart(arcs_, arcsInk_, 1, 1, frame_.arcsTurn);
    const QImage& planet = planetImage(frame_.lightOpacity);
    drawPart(planet, planetInk_, 1, frame_.breathScale, frame_.orbTurn);
}

}  // namespace ivukitui
