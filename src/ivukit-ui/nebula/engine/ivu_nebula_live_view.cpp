/*
 * Shows the nebula live in the widget's own OpenGL context, with a still view beside it.
 * applyRunState is the hub: plan and palette changes, show and hide, and window exposure all pass
 * through it to start, retune or stop the ticker and to resize the drawable. A tick only marks an
 * advance pending and schedules a paint; paintGL then moves the clock to the elapsed time, renders
 * at the drawable's size into an offscreen framebuffer and stretches that over the widget.
 * IvuStillOrbView instead takes a cached still from the engine and redraws only when its key
 * changes.
 */
#include "ivukit-ui/nebula/engine/ivu_nebula_live_view.h"

#include <cmath>

#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QWindow>

#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"
#include "qevkit-ui/kit/window_exposure.h"

namespace ivukitui {

// Exposure changes of the window call back into applyRunState. The format is set here, before the
// widget is first shown, as QOpenGLWidget requires.
IvuNebulaLiveView::IvuNebulaLiveView(QWidget* parent)
    : QOpenGLWidget(parent), exposure_(new qevkitui::WindowExposure(this, [this] { applyRunState(); })) {
    setObjectName("ivu-nebula-live");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // A translucent QOpenGLWidget needs this to blend over the widgets beneath it.
    setAttribute(Qt::WA_AlwaysStackOnTop);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setAlphaBufferSize(8);
    setFormat(format);
    // Each paintGL redraws the whole framebuffer, so nothing from the last frame has to survive.
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    ticker_.setTimerType(Qt::PreciseTimer);
    // The timer only flags the advance; the clock moves in paintGL, so several ticks before one
    // paint advance it once.
    connect(&ticker_, &QTimer::timeout, this, [this] {
        advancePending_ = true;
        update();
    });
    elapsed_.start();
}

// The ticker stops first so no tick arrives during teardown; GL objects are deleted only when
// initializeGL built a program and a context exists.
IvuNebulaLiveView::~IvuNebulaLiveView() {
    ticker_.stop();
    if (program_ && context()) {
        makeCurrent();
        if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
        program_.reset();
        frame_.reset();
        doneCurrent();
    }
}

// Seconds since construction plus one, so now() is never below 1 and never equals the zero that
// applyRunState puts in clock_.last on start.
double IvuNebulaLiveView::now() const { return 1 + static_cast<double>(elapsed_.nsecsElapsed()) / 1e9; }

void IvuNebulaLiveView::setPlan(const ivukit::IvuNebulaPlan& plan) {
    // An equal plan is ignored, so repeated calls do not disturb the ticker.
    if (plan == plan_) return;
    plan_ = plan;
    applyRunState();
}

void IvuNebulaLiveView::setPalette(const ivukit::IvuNebulaPalette& palette) {
    if (palette == palette_) return;
    palette_ = palette;
    applyRunState();
}

void IvuNebulaLiveView::setOnScreenForTesting(std::optional<bool> onScreen) {
    onScreenForTesting_ = onScreen;
    applyRunState();
}

// The test override answers both questions, having a window and being exposed, with the same
// value.
bool IvuNebulaLiveView::onScreen(bool& hasWindow) const {
    if (onScreenForTesting_) {
        hasWindow = *onScreenForTesting_;
        return *onScreenForTesting_;
    }
    // There is no native handle before the window is first shown; exposure is as the platform
    // reports it.
    const QWindow* handle = window() ? window()->windowHandle() : nullptr;
    hasWindow = handle != nullptr;
    return handle && handle->isExposed();
}

void IvuNebulaLiveView::applyRunState() {
    bool hasWindow = false;
    const bool windowVisible = onScreen(hasWindow);
    // Under a forced on-screen answer the view counts as shown even while isVisible is false.
    const bool viewHidden = !isVisible() && !onScreenForTesting_.value_or(false);
    if (ivukit::IvuNebulaPlan::shouldRun(plan_, hasWindow, windowVisible, viewHidden)) {
        // Without a rate from the plan the ticker runs at the alive floor.
        const int fps = plan_.effectiveFPS(palette_.driftScale).value_or(ivukit::IvuMotionBudget::aliveFPSFloor);
        if (!running_) {
            // Reset on each start, before the first advance.
            clock_.last = 0;
            running_ = true;
            resizeDrawable(true);
        }
        // Same rate on an active timer: returning here keeps the timer's phase instead of
        // restarting it.
        if (ticker_.isActive() && tickerFPS_ == fps) return;
        tickerFPS_ = fps;
        // The interval is rounded milliseconds: 60 fps gives 17 ms, 30 gives 33; the floor of 1
        // covers rates above 2000.
        ticker_.start(std::max(1, static_cast<int>(std::lround(1000.0 / fps))));
        return;
    }
    ticker_.stop();
    tickerFPS_ = 0;
    running_ = false;
    // Stopped: the clock settles for the plan, and a final redraw is asked for only when the view
    // is really seen.
    clock_.settle(plan_);
    resizeDrawable(hasWindow && windowVisible && !viewHidden);
}

void IvuNebulaLiveView::resizeDrawable(bool redraw) {
    // Without a native window the scale is taken as 2, so the drawable is not undersized before
    // the first show.
    const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 2.0;
    const QSize size(ivukit::nebulaDrawablePixels(width(), scale, plan_),
                     ivukit::nebulaDrawablePixels(height(), scale, plan_));
    drawable_ = size;
    if (redraw) {
        ++redrawRequests_;
        update();
    }
}

// Advances the clock exactly as a tick followed by a paint would, but without painting.
void IvuNebulaLiveView::tickForTesting(double seconds) {
    if (!plan_.runsFrames() || !running_) return;
    clock_.advance(seconds, plan_, palette_, tickerFPS_);
}

void IvuNebulaLiveView::initializeGL() {
    // Must come first so the GL calls below resolve in this widget's context; GL objects are not
    // shared with the engine's context, so the program is built here again.
    initializeOpenGLFunctions();
    // Only when the shared engine could be made: otherwise the faces never
    // make a live view, and a stray one draws nothing.
    if (!IvuNebulaEngine::isAvailable()) return;
    program_ = IvuNebulaEngine::buildProgram();
    if (program_) glGenVertexArrays(1, &vertexArray_);
}

void IvuNebulaLiveView::paintGL() {
    if (!program_ || vertexArray_ == 0) return;
    // Only a tick advances the clock; paints from resize or exposure redraw the same moment.
    if (advancePending_ && plan_.runsFrames() && running_) clock_.advance(now(), plan_, palette_, tickerFPS_);
    advancePending_ = false;
    const double ratio = devicePixelRatioF();
    const int targetWidth = std::max(1, static_cast<int>(std::lround(width() * ratio)));
    const int targetHeight = std::max(1, static_cast<int>(std::lround(height() * ratio)));
    // The frame renders at the drawable's size (lower than the screen's for
    // live frames) and is stretched over the widget's framebuffer.
    if (!frame_ || frame_->size() != drawable_) {
        QOpenGLFramebufferObjectFormat format;
        format.setInternalTextureFormat(GL_RGBA8);
        frame_ = std::make_unique<QOpenGLFramebufferObject>(drawable_, format);
    }
    // If the frame cannot be bound, nothing is drawn this paint.
    if (!frame_->isValid() || !frame_->bind()) return;
    glViewport(0, 0, drawable_.width(), drawable_.height());
    const auto uniforms = ivukit::IvuNebulaUniforms::make(palette_, drawable_.width(), drawable_.height(), clock_.tSim,
                                                          clock_.animMotion, clock_.hueT);
    const bool drawn = IvuNebulaEngine::drawFrame(*program_, *this, vertexArray_, uniforms);
    // The widget's own framebuffer is an FBO too; a 120-pixel drawable blits with linear filtering
    // over, say, a 180-pixel target for a 90-point widget at ratio 2.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->handle());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    glViewport(0, 0, targetWidth, targetHeight);
    glClearColor(0, 0, 0, 0);
    // Cleared even when drawing failed, so no stale frame shows.
    glClear(GL_COLOR_BUFFER_BIT);
    if (drawn)
        glBlitFramebuffer(0, 0, drawable_.width(), drawable_.height(), 0, 0, targetWidth, targetHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // The default framebuffer is rebound so QOpenGLWidget can compose it.
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (drawn) ++draws_;
}

void IvuNebulaLiveView::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    resizeDrawable(true);
}

void IvuNebulaLiveView::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    // The drawable is resized before applyRunState runs, so a start redraws at the new size.
    exposure_->follow();
    resizeDrawable(true);
    applyRunState();
}

void IvuNebulaLiveView::hideEvent(QHideEvent* event) {
    QOpenGLWidget::hideEvent(event);
    // Once hidden, isVisible is false and applyRunState stops the ticker.
    applyRunState();
}

IvuStillOrbView::IvuStillOrbView(QWidget* parent) : QWidget(parent) {
    setObjectName("ivu-nebula-still");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void IvuStillOrbView::showStill(const ivukit::IvuNebulaPlan& plan, const ivukit::IvuNebulaPalette& palette,
                                double size) {
    // The scale is at least 1, or 2 without a native window: a 90-point orb at ratio 2 asks for
    // 180 pixels.
    const double scale = window() && window()->windowHandle() ? std::max(devicePixelRatioF(), 1.0) : 2.0;
    const int pixels = static_cast<int>(std::lround(size * scale));
    const bool still = !plan.runsFrames();
    // For a plan that runs frames the still uses the still time and no motion, so it stands in for
    // the live view.
    const double time = still ? plan.time : ivukit::IvuMotionBudget::stillTime;
    const double motion = still ? plan.motion : 0;
    // Every field printed: a drift change is a new frame for this view.
    std::string key = std::to_string(pixels) + "|" + ivukit::nebulaNumberText(time) + "|" +
                      ivukit::nebulaNumberText(motion) + "|" + palette.hashKey() + "," +
                      ivukit::nebulaNumberText(palette.driftScale);
    // An unchanged key neither renders nor repaints; the key is kept even when rendering fails, so
    // the same key is not tried again.
    if (key_ == key) return;
    key_ = std::move(key);
    const auto image = IvuNebulaEngine::renderStill(pixels, palette, time, motion, 0);
    image_ = image ? *image : QImage();
    update();
}

void IvuStillOrbView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    // The image's pixel size can differ from the widget's, so it is scaled smoothly to fit.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

}  // namespace ivukitui
