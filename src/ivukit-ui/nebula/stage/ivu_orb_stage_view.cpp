/*
 * Builds the orb out of painted layers around one child core view. paintEvent draws the launcher
 * shadow, the halo and the two core glows; the nebula core is a child widget that placeNebula
 * moves and sizes; the overlay child paints the sheen above it. apply compares the new model with
 * the old one to pick the work it needs, syncLoops decides whether loops are installed and whether
 * the clock runs, and tick samples the loops and the two reactions into moment_, which placeNebula
 * and both painters then read. Shadow images are built once per colour, size, blur, pixel ratio
 * and fill mode and kept for the process.
 */
#include "ivukit-ui/nebula/stage/ivu_orb_stage_view.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWindow>

#include "ivukit-ui/nebula/canvas/ivu_orb_canvas_core.h"
#include "ivukit-ui/nebula/engine/ivu_nebula_live_view.h"
#include "ivukit-ui/nebula/stage/ivu_orb_sheen.h"
#include "ivukit/orb/art/ivu_council_mark.h"
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"
#include "qevkit-ui/kit/window_exposure.h"

namespace ivukitui {

namespace {

namespace Motion = ivukit::IvuPellumMotion;
namespace Layers = ivukit::IvuPellumLayers;

// Length of the level reaction, in seconds: a new core level eases the core scale to its target
// over 0.08 s.
constexpr double kLevelSeconds = 0.08;

// Glow 0 uses glowC and every other index uses glowA; the stage only asks for 0 and 1.
const ivukit::IvuGlow& stageGlow(int index) { return index == 0 ? Motion::glowC : Motion::glowA; }

// The core's diameter for an orb of `size` points, as the palette's fit decides it; the glows and
// the sheen are both laid out from this diameter.
double stageCoreDiameter(double size) {
    return ivukit::IvuOrbGeometry::coreDiameter(size, ivukit::IvuNebulaPalette::ivu().fit);
}

QColor stageInkColor(const ivukit::IvuInkColor& ink) {
    return QColor::fromRgbF(static_cast<float>(ink.red), static_cast<float>(ink.green), static_cast<float>(ink.blue),
                            static_cast<float>(ink.alpha));
}

// A blurred copy of a filled ellipse, as a layer's shadow: the ellipse
// `diameter` points across in `color`, blurred by a shadow of `radius`
// points, the image `margin` points larger on every side. With `hollow`
// the ellipse itself is cut out, so only the glow outside it shows.
struct StageShadow {
    QImage image;
    double margin = 0;
};

// The key holds every input that changes the pixels, so each distinct shadow is drawn and blurred
// once. std::map keeps its nodes in place on later inserts, so a returned reference stays valid
// while others are added. Example: radius 10, diameter 40, ratio 2 gives a margin of ceil(15) + 1
// = 16 points and an image (40 + 32) x 2 = 144 pixels square.
const StageShadow& stageShadowImage(const QColor& color, double diameter, double radius, double ratio, bool hollow) {
    static std::map<std::string, StageShadow> cache;
    const std::string key = std::to_string(color.rgba()) + "|" + ivukit::nebulaNumberText(diameter) + "|" +
                            ivukit::nebulaNumberText(radius) + "|" + ivukit::nebulaNumberText(ratio) +
                            (hollow ? "|h" : "|f");
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    StageShadow shadow;
    // A margin of 1.5 x the radius plus one point leaves room for the blur's tail so it is not cut
    // off at the image edge.
    shadow.margin = std::ceil(1.5 * radius) + 1;
    // At least one pixel, so a zero or tiny diameter still makes a valid image.
    const int pixels = std::max(1, static_cast<int>(std::lround((diameter + 2 * shadow.margin) * ratio)));
    shadow.image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.image.fill(Qt::transparent);
    // The ellipse in pixel coordinates, inset by the margin so it sits centred in the image.
    const QRectF ellipse(shadow.margin * ratio, shadow.margin * ratio, diameter * ratio, diameter * ratio);
    {
        QPainter painter(&shadow.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ellipse);
    }
    // A shadow's radius is about twice its Gaussian's deviation.
    ivukit::IvuBoxBlur::blur(shadow.image.bits(), shadow.image.width(), shadow.image.height(),
                             static_cast<std::size_t>(shadow.image.bytesPerLine()), radius / 2 * ratio);
    // The cut-out runs after the blur: DestinationOut erases everything under the sharp ellipse
    // and keeps only the soft glow outside it.
    if (hollow) {
        QPainter painter(&shadow.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setBrush(Qt::black);
        painter.drawEllipse(ellipse);
    }
    return cache.emplace(key, std::move(shadow)).first->second;
}

// The image is laid over the target ellipse grown by the margin, so its inner ellipse lines up
// with `ellipse`; the rectangle is in points and the image in pixels, so the painter scales it
// down by the pixel ratio. Non-positive opacity draws nothing and opacity above 1 is clamped.
void stageDrawShadow(QPainter& painter, const StageShadow& shadow, const QRectF& ellipse, double opacity) {
    if (opacity <= 0 || shadow.image.isNull()) return;
    painter.save();
    painter.setOpacity(std::min(opacity, 1.0));
    painter.drawImage(ellipse.adjusted(-shadow.margin, -shadow.margin, shadow.margin, shadow.margin), shadow.image);
    painter.restore();
}

// y up in the loops, y down on screen.
QTransform stageTransform(const ivukit::IvuLayerTransform& t, const QPointF& centre) {
    // A point p ends at (p - centre) x scale + centre + (dx, -dy). Example: centre (50, 50), scale
    // 2, dx 0, dy 3 maps (60, 50) to (70, 47): scaled away from the centre, then lifted 3 points.
    QTransform out;
    out.translate(centre.x() + t.dx, centre.y() - t.dy);
    out.scale(t.scale, t.scale);
    out.translate(-centre.x(), -centre.y());
    return out;
}

// A pure scale about `centre`, with no offset.
QTransform stageScaleAbout(double scale, const QPointF& centre) {
    return stageTransform(ivukit::IvuLayerTransform{scale, 0, 0}, centre);
}

}  // namespace

// The sheen above the core view: a child painted last.
class IvuOrbStageOverlay : public QWidget {
public:
    // The overlay ignores the mouse and has a translucent background, so clicks and the stage's
    // own layers show through; layoutLayers sizes it to the whole stage.
    explicit IvuOrbStageOverlay(IvuOrbStageView* stage) : QWidget(stage), stage_(stage) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // Drawing is left to the stage, which as a friend can reach paintSheen and the current moment.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        stage_->paintSheen(painter);
    }

private:
    IvuOrbStageView* stage_;
};

// The callback handed to WindowExposure re-runs syncLoops and then tick. The clock interval is
// 1000 / 30 = 33 ms in integer milliseconds, and the resting glows start at level 0 for the
// default model size.
IvuOrbStageView::IvuOrbStageView(QWidget* parent)
    : QWidget(parent), overlay_(new IvuOrbStageOverlay(this)), exposure_(new qevkitui::WindowExposure(this, [this] {
          syncLoops();
          tick();
      })) {
    setObjectName("ivu-orb-stage");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setInterval(1000 / framesPerSecond);
    connect(&clock_, &QTimer::timeout, this, &IvuOrbStageView::tick);
    elapsed_.start();
    for (int i = 0; i < 2; ++i) restingGlows_[i] = ivukit::glowShadow(stageGlow(i), model_.size, 0);
}

// Seconds since construction plus whatever the tests have added, so every loop and reaction reads
// one shared time.
double IvuOrbStageView::seconds() const { return static_cast<double>(elapsed_.elapsed()) / 1000.0 + offset_; }

// Moving the offset makes seconds() jump, and tick samples the new time at once.
void IvuOrbStageView::advanceForTesting(double seconds) {
    offset_ += seconds;
    tick();
}

void IvuOrbStageView::setOnScreenForTesting(std::optional<bool> onScreen) {
    onScreenForTesting_ = onScreen;
    syncLoops();
    tick();
}

// A square of the model's size centred in the widget, in unscaled stage coordinates.
QRectF IvuOrbStageView::discSquare() const {
    const double s = model_.size;
    return {width() / 2.0 - s / 2, height() / 2.0 - s / 2, s, s};
}

// The sheen box is given in fractions of the core diameter, measured from the core's top left.
// Example: diameter 40 and box.x 0.2 put its left edge 8 points right of the core's left edge.
QRectF IvuOrbStageView::sheenRect() const {
    const double d = stageCoreDiameter(model_.size);
    const auto box = Motion::sheenBox;
    const double coreLeft = width() / 2.0 - d / 2, coreTop = height() / 2.0 - d / 2;
    return {coreLeft + box.x * d, coreTop + box.y * d, box.width * d, box.height * d};
}

// The order matters: the nebula view is swapped before layout so layoutLayers sees it, syncLoops
// runs before followLevel because followLevel only starts a reaction while loops are installed,
// and tick runs last so the moment reflects everything.
void IvuOrbStageView::apply(const ivukit::IvuOrbStageModel& model, const ivukit::IvuOrbNebulaContent& content) {
    const ivukit::IvuOrbStageModel old = model_;
    model_ = model;
    // Unchanged content keeps the current core view untouched.
    if (!content_ || *content_ != content) setNebula(content);
    // Size, launcher and halo dimming change the layout, and the first apply always lays out; a
    // tint-only change just recomputes the halo gradient.
    if (model.size != old.size || model.launcher != old.launcher || model.haloDim != old.haloDim || !laidOut_)
        layoutLayers();
    else if (model.face.tint != old.face.tint)
        paintHalo();
    syncLoops();
    if (model.face.coreLevel != old.face.coreLevel) followLevel();
    if (model.pressed != old.pressed) press(model.pressed);
    tick();
}

// A view of the wanted kind is reused when it is already installed; otherwise a new one is made
// and install deletes the old one. A canvas core is kept here even if the size differs, because
// layoutLayers replaces it when the size changes.
void IvuOrbStageView::setNebula(const ivukit::IvuOrbNebulaContent& content) {
    content_ = content;
    using Kind = ivukit::IvuOrbNebulaContent::Kind;
    switch (content.kind) {
        case Kind::live: {
            auto* live = qobject_cast<IvuNebulaLiveView*>(nebulaView_);
            if (!live) live = new IvuNebulaLiveView(this);
            live->setPalette(content.palette);
            live->setPlan(content.plan);
            install(live);
            break;
        }
        case Kind::still: {
            auto* still = qobject_cast<IvuStillOrbView*>(nebulaView_);
            if (!still) still = new IvuStillOrbView(this);
            install(still);
            still->showStill(content.plan, content.palette, model_.size);
            break;
        }
        case Kind::fallback: {
            if (qobject_cast<IvuOrbCanvasCore*>(nebulaView_)) break;
            install(new IvuOrbCanvasCore(model_.size, 0, qevkit::IvuPlasma::ivu, 0, this));
            break;
        }
    }
}

// Replacing the view deletes the previous one, so the stage owns at most one core view. Raising
// the overlay after every install keeps the sheen above a newly made core.
void IvuOrbStageView::install(QWidget* view) {
    if (view != nebulaView_) {
        delete nebulaView_;
        nebulaView_ = view;
        view->setVisible(true);
    }
    placeNebula();
    overlay_->raise();
}

void IvuOrbStageView::placeNebula() {
    if (!nebulaView_) return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    QTransform t = stageTransform(moment_.bob, centre) * stageScaleAbout(moment_.press, centre);
    t = stageScaleAbout(moment_.coreScale, centre) * t;
    const QRectF mapped = t.mapRect(discSquare());
    const QRect place(static_cast<int>(std::floor(mapped.x())), static_cast<int>(std::floor(mapped.y())),
                      std::max(1, static_cast<int>(std::lround(mapped.width()))),
                      std::max(1, static_cast<int>(std::lround(mapped.height()))));
    // Setting the geometry only on change avoids a move or resize of the child on every clock
    // tick.
    if (nebulaView_->geometry() != place) nebulaView_->setGeometry(place);
}

// A full relayout: the overlay is resized, the halo is recomputed, a canvas core made for another
// size is rebuilt, and a still core is drawn again at the new size.
void IvuOrbStageView::layoutLayers() {
    laidOut_ = true;
    ++layouts_;
    overlay_->setGeometry(rect());
    paintHalo();
    if (auto* canvas = qobject_cast<IvuOrbCanvasCore*>(nebulaView_); canvas && canvas->coreSize() != model_.size) {
        // The canvas orb is made for one size.
        delete nebulaView_;
        nebulaView_ = nullptr;
        install(new IvuOrbCanvasCore(model_.size, 0, qevkit::IvuPlasma::ivu, 0, this));
    }
    if (auto* still = qobject_cast<IvuStillOrbView*>(nebulaView_); still && content_)
        still->showStill(content_->plan, content_->palette, model_.size);
    placeNebula();
    for (int i = 0; i < 2; ++i) {
        const bool follows = model_.face.coreLevel && installedLoops_;
        // The resting glows are reset to level 0 only when neither a level reaction nor an
        // installed core loop owns them; otherwise followLevel or tick sets them.
        if (!follows && !(installedLoops_ && model_.face.core))
            restingGlows_[i] = ivukit::glowShadow(stageGlow(i), model_.size, 0);
    }
    update();
    // Width and size are part of the installed geometry, so a layout can reinstall the loops.
    syncLoops();
}

// The halo gradient is computed here from the tint and kept in halo_, so paintEvent only reads it.
void IvuOrbStageView::paintHalo() {
    ++haloPaints_;
    halo_ = ivukit::IvuOrbGeometry::farthestCorner(Motion::haloStops(model_.face.tint));
    update();
}

// The test override still gives false for a hidden stage. Otherwise the stage must be visible and
// its top-level window must have an exposed native window; with no window handle it is off screen.
bool IvuOrbStageView::onScreen() const {
    if (onScreenForTesting_) return *onScreenForTesting_ && !isHidden();
    if (!isVisible()) return false;
    const QWindow* handle = window() ? window()->windowHandle() : nullptr;
    return handle && handle->isExposed();
}

// The loops are wanted only on screen and only when the face has loops. They are reinstalled when
// the wanted loops differ from the installed ones or, with loops wanted, when width or size
// changed; reinstalling restarts loop time at installedAt_. The nested syncLoops call from
// followLevel finds nothing to change, so it does not reinstall again.
void IvuOrbStageView::syncLoops() {
    std::optional<ivukit::IvuPellumFace> wanted;
    if (onScreen() && model_.face.hasLoops()) wanted = model_.face.loops();
    const std::pair<double, double> geometry{static_cast<double>(width()), model_.size};
    // With no loops wanted on either side, a geometry change alone needs no reinstall.
    const bool same = wanted == installedLoops_ && (!wanted || geometry == installedGeometry_);
    if (!same) {
        removeLoops();
        installedLoops_ = wanted;
        installedGeometry_ = geometry;
        if (wanted) {
            ++loopInstalls_;
            installedAt_ = seconds();
            followLevel();
        }
    }
    // The clock runs while loops are installed or a reaction is still easing, and only while the
    // stage is visible. Because tick calls syncLoops, the clock stops by itself once the last
    // reaction settles.
    const bool run = (installedLoops_ || reacting(seconds())) && isVisible();
    if (run && !clock_.isActive()) clock_.start();
    if (!run && clock_.isActive()) clock_.stop();
}

// Returns the glows and the moment to their resting values, so a paint before the next tick shows
// the still pose.
void IvuOrbStageView::removeLoops() {
    installedLoops_.reset();
    for (int i = 0; i < 2; ++i) restingGlows_[i] = ivukit::glowShadow(stageGlow(i), model_.size, 0);
    moment_.bob = {};
    moment_.haloOpacity = Motion::haloRestOpacity;
    moment_.haloScale = 1;
    moment_.sheenOpacity = Motion::sheenRestOpacity;
    moment_.sheenDX = moment_.sheenDY = 0;
}

// The new reaction starts from the value it has reached so far, so retargeting mid-reaction does
// not jump. The target is 1 + (coreScaleHigh - 1) x level; for example, coreScaleHigh 1.2 with
// level 0.5 aims at 1.1.
void IvuOrbStageView::followLevel() {
    const double now = seconds();
    const double current = reactionAt(levelFrom_, levelTo_, levelStart_, kLevelSeconds, now);
    if (model_.face.coreLevel && installedLoops_) {
        const double level = *model_.face.coreLevel;
        ++levelReactions_;
        levelFrom_ = current;
        levelTo_ = 1 + (Motion::coreScaleHigh - 1) * level;
        levelStart_ = now;
        for (int i = 0; i < 2; ++i) restingGlows_[i] = ivukit::glowShadow(stageGlow(i), model_.size, level);
    } else {
        // With no level, or no loops, the reaction settles at scale 1. The glows go back to level
        // 0 unless an installed core loop is animating them.
        levelFrom_ = levelTo_ = 1;
        levelStart_ = -1;
        if (!installedLoops_ || !model_.face.core)
            for (int i = 0; i < 2; ++i) restingGlows_[i] = ivukit::glowShadow(stageGlow(i), model_.size, 0);
    }
    syncLoops();
}

// The press eases from wherever it is now, so a quick release reverses from the partly pressed
// scale.
void IvuOrbStageView::press(bool pressed) {
    const double now = seconds();
    pressFrom_ = reactionAt(pressFrom_, pressTo_, pressStart_, Motion::pressSeconds, now);
    pressTo_ = pressed ? Motion::pressScale : 1.0;
    pressStart_ = now;
    syncLoops();
}

// A negative start means settled and returns `to`, as does a fraction of 1 or more. Example: from
// 1 to 0.9 over 0.2 s, 0.1 s in, gives f 0.5 and 1 - 0.1 x ease(0.5).
double IvuOrbStageView::reactionAt(double from, double to, double start, double duration, double now) const {
    if (start < 0) return to;
    const double f = (now - start) / duration;
    if (f >= 1) return to;
    return from + (to - from) * ivukit::IvuCurves::ease.value(f);
}

// True while either reaction is still inside its duration; syncLoops uses it to keep the clock
// running without loops.
bool IvuOrbStageView::reacting(double now) const {
    return (pressStart_ >= 0 && now - pressStart_ < Motion::pressSeconds) ||
           (levelStart_ >= 0 && now - levelStart_ < kLevelSeconds);
}

// Each tick starts from a fresh Moment, so any value no installed loop sets falls back to Moment's
// defaults. Loop time t counts from installedAt_.
void IvuOrbStageView::tick() {
    const double now = seconds();
    Moment m;
    m.press = reactionAt(pressFrom_, pressTo_, pressStart_, Motion::pressSeconds, now);
    m.glows[0] = restingGlows_[0];
    m.glows[1] = restingGlows_[1];
    if (installedLoops_) {
        const auto& face = *installedLoops_;
        const double t = now - installedAt_;
        if (const auto bob = Layers::bob(face, model_.size, 0, 0)) m.bob = Layers::valueAt(*bob, t);
        if (const auto halo = Layers::halo(face)) {
            m.haloOpacity = Layers::valueAt(*halo->track("opacity"), t);
            m.haloScale = Layers::valueAt(*halo->track("transform.scale"), t);
        }
        if (const auto core = Layers::core(face, 0, 0)) m.coreScale = Layers::valueAt(*core, t).scale;
        // Each glow's radius and opacity loop from level 0 to the face amplitude's peak and back,
        // on the core loop's timing.
        if (face.core) {
            for (int i = 0; i < 2; ++i) {
                const auto low = ivukit::glowShadow(stageGlow(i), model_.size, 0);
                const auto peak = ivukit::glowPeak(stageGlow(i), model_.size, face.amplitude);
                m.glows[i].radius =
                    Layers::valueAt(Layers::loop("shadowRadius", {low.radius, peak.radius, low.radius}, *face.core), t);
                m.glows[i].opacity = Layers::valueAt(
                    Layers::loop("shadowOpacity", {low.opacity, peak.opacity, low.opacity}, *face.core), t);
            }
        }
        if (const auto sheen = Layers::sheen(face)) {
            m.sheenOpacity = Layers::valueAt(*sheen->track("opacity"), t);
            m.sheenDX = Layers::valueAt(*sheen->track("transform.translation.x"), t);
            m.sheenDY = Layers::valueAt(*sheen->track("transform.translation.y"), t);
        }
    }
    // A level reaction replaces the core loop's scale.
    if (model_.face.coreLevel && installedLoops_)
        m.coreScale = reactionAt(levelFrom_, levelTo_, levelStart_, kLevelSeconds, now);
    moment_ = m;
    placeNebula();
    // syncLoops here is what stops the clock once nothing is left to animate.
    syncLoops();
    update();
    overlay_->update();
}

void IvuOrbStageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

void IvuOrbStageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing starts following the window's exposure and may start the loops.
    exposure_->follow();
    syncLoops();
}

void IvuOrbStageView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncLoops();
}

bool IvuOrbStageView::event(QEvent* event) {
    // Activation changes and update requests re-check whether the stage is on screen and whether
    // the clock should run.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
        event->type() == QEvent::UpdateRequest)
        syncLoops();
    return QWidget::event(event);
}

void IvuOrbStageView::paintEvent(QPaintEvent*) {
    const double s = model_.size;
    // A size that is zero, negative or NaN draws nothing.
    if (!(s > 0)) return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double ratio = devicePixelRatioF();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(stageTransform(moment_.bob, centre) * stageScaleAbout(moment_.press, centre));
    const QRectF disc = discSquare();

    // The launcher's shadow is a filled (not hollow) shadow of the disc, moved down by
    // launcherGlowOffset.
    if (model_.launcher) {
        const QColor shadowColor(static_cast<int>(Motion::launcherGlowRGB.red),
                                 static_cast<int>(Motion::launcherGlowRGB.green),
                                 static_cast<int>(Motion::launcherGlowRGB.blue));
        const auto& shadow = stageShadowImage(shadowColor, s, Motion::launcherGlowBlur / 2, ratio, false);
        stageDrawShadow(painter, shadow, disc.translated(0, Motion::launcherGlowOffset), Motion::launcherGlowAlpha);
    }

    // The halo: a disc 1.64 x size across, its gradient reaching the corners.
    {
        const double side = s * (1 + 2 * Motion::haloInset);
        painter.save();
        painter.setTransform(stageScaleAbout(moment_.haloScale, centre), true);
        // The model's halo dimming multiplies the looping halo opacity, clamped to 0..1.
        painter.setOpacity(std::clamp(model_.haloDim * moment_.haloOpacity, 0.0, 1.0));
        // The gradient radius is halo_.radius in units of the halo's side.
        QRadialGradient gradient(centre, halo_.radius * side);
        for (std::size_t i = 0; i < halo_.colors.size(); ++i)
            gradient.setColorAt(std::clamp(halo_.locations[i], 0.0, 1.0), stageInkColor(halo_.colors[i]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, side / 2, side / 2);
        painter.restore();
    }

    // The glows around the core, outside its disc, with the core's scale.
    painter.save();
    painter.setTransform(stageScaleAbout(moment_.coreScale, centre), true);
    const double d = stageCoreDiameter(s);
    const QRectF core(centre.x() - d / 2, centre.y() - d / 2, d, d);
    for (int i = 0; i < 2; ++i) {
        const auto& glow = stageGlow(i);
        const QColor color = stageInkColor(ivukit::inkColor(glow.color, 1));
        // Rather than blurring every frame, the glow crossfades two cached shadows, one blurred at
        // the low radius and one at the high radius. Example: low 5, high 15 and a current radius
        // of 10 give between 0.5, so each is drawn at half the glow's opacity. If high is not
        // above low, only the low image is drawn.
        const double low = glow.blurLow * s * 0.5, high = glow.blurHigh * s * 0.5;
        const double between = high > low ? std::clamp((moment_.glows[i].radius - low) / (high - low), 0.0, 1.0) : 0;
        const double opacity = moment_.glows[i].opacity;
        if (between < 1)
            stageDrawShadow(painter, stageShadowImage(color, d, low, ratio, true), core, opacity * (1 - between));
        if (between > 0)
            stageDrawShadow(painter, stageShadowImage(color, d, high, ratio, true), core, opacity * between);
    }
    painter.restore();
}

// Uses the core scale, bob and press order that the glows use, then offsets by the sheen's loop
// with y flipped. Without a native window the sheen is drawn at pixel ratio 2. The target box is
// grown by the sheen image's padding so the ellipse inside the image matches sheenRect.
void IvuOrbStageView::paintSheen(QPainter& painter) {
    const double s = model_.size;
    if (!(s > 0)) return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF box = sheenRect();
    const double blur = Motion::sheenBlur * s;
    const double scale = window() && window()->windowHandle() ? devicePixelRatioF() : 2.0;
    const auto image = IvuOrbSheen::image(box.width(), box.height(), blur, scale);
    if (!image) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QTransform t = stageScaleAbout(moment_.coreScale, centre) * stageTransform(moment_.bob, centre) *
                   stageScaleAbout(moment_.press, centre);
    painter.setTransform(t);
    painter.translate(moment_.sheenDX, -moment_.sheenDY);
    painter.setOpacity(std::clamp(moment_.sheenOpacity, 0.0, 1.0));
    const double pad = IvuOrbSheen::padding(blur);
    painter.drawImage(box.adjusted(-pad, -pad, pad, pad), *image);
}

}  // namespace ivukitui
