#include "ivukit-ui/orb/view/ivu_council_stage_view.h"

#include <cmath>

#include <QPainter>
#include <QWindow>

#include "ivukit-ui/orb/art/ivu_council_art.h"
#include "ivukit/orb/motion/ivu_bezier.h"
#include "ivukit/orb/motion/ivu_pellum_face.h"
#include "qevkit-ui/kit/window_exposure.h"

namespace ivukitui {

IvuCouncilStageView::IvuCouncilStageView(QWidget* parent)
    : QWidget(parent), exposure_(new qevkitui::WindowExposure(this, [this] { syncLoops(); })) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setInterval(1000 / framesPerSecond);
    connect(&clock_, &QTimer::timeout, this, &IvuCouncilStageView::tick);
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

void IvuCouncilStageView::syncLoops() {
    const bool pressing = pressStart_ >= 0 && seconds() - pressStart_ < ivukit::IvuPellumMotion::pressSeconds;
    const bool wanted = (model_.wantsLoops(onScreen()) || pressing) && isVisible();
    if (wanted && !clock_.isActive()) clock_.start();
    if (!wanted && clock_.isActive()) clock_.stop();
}

void IvuCouncilStageView::tick() {
    const double now = seconds();
    frame_ = ivukit::IvuCouncilFrame::at(model_, now, model_.wantsLoops(onScreen()));
    pressScale_ = pressAt(now);
    syncLoops();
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
}

bool IvuCouncilStageView::event(QEvent* event) {
    // Exposure changes reach the window, and the watch on it passes them on;
    // activation and the next tick check again too.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
        event->type() == QEvent::UpdateRequest)
        syncLoops();
    return QWidget::event(event);
}

void IvuCouncilStageView::paintEvent(QPaintEvent*) {
    const double side = std::min(width(), height()) > 0 ? std::min(width(), height()) : model_.size;
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatioF())));
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(pressScale_, pressScale_);
    const QRectF square(-side / 2, -side / 2, side, side);
    using Part = IvuCouncilArt::Part;
    const auto theme = model_.theme;
    if (model_.isStill()) {
        if (const auto still = IvuCouncilArt::still(pixels, theme, model_.dim, model_.stillHaloOpacity()))
            painter.drawImage(square, *still);
        return;
    }
    const auto draw = [&](Part part, double opacity, double scale, double turn) {
        const auto image = IvuCouncilArt::image(part, pixels, theme, model_.dim);
        if (!image || opacity <= 0) return;
        painter.save();
        painter.setOpacity(std::min(opacity, 1.0));
        painter.rotate(turn * 180 / M_PI);
        painter.scale(scale, scale);
        painter.drawImage(square, *image);
        painter.restore();
    };
    draw(Part::halo, frame_.haloOpacity, frame_.haloScale, 0);
    draw(Part::halo, frame_.voiceGlowOpacity, frame_.voiceGlowScale, 0);
    draw(Part::arcs, 1, 1, frame_.arcsTurn);
    const double breath = frame_.breathScale;
    draw(Part::orbBelow, 1, breath, frame_.orbTurn);
    draw(Part::light, frame_.lightOpacity, breath, frame_.orbTurn);
    draw(Part::orbAbove, 1, breath, frame_.orbTurn);
}

}  // namespace ivukitui
