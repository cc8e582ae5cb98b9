/*
 * Runs the floating orb window for the host. update() compares each input with the last one,
 * forwards only changes to the window, then presents or dismisses it. The window is created lazily
 * by install() on the first present or move, which also wires its callbacks and screen watchers.
 * Positions come from place(), which pins the orb to a corner of its screen or restores the stored
 * origin, and from a timer for roam mode. placing_ and placedAt_ mark the controller's own moves,
 * so the event filter stores only outside moves, and only in free mode.
 */
#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "ivukit-ui/orb/floating/ivu_desktop.h"
#include "ivukit-ui/orb/floating/ivu_orb_menu.h"
#include "ivukit/orb/panel/ivu_orb_panel_rules.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/kit_color.h"

namespace ivukitui {

namespace {

// Integer division gives 33 ms, about 30 ticks a second.
constexpr int panelRoamMs = 1000 / 30;

ivukit::IvuOrbPlacement panelStoredMode(const ivukit::IvuOrbPanelPosition& position) {
    // A store without a mode falls back to the default placement.
    return position.load().mode.value_or(ivukit::IvuOrbPlacements::defaultMode);
}

}  // namespace

IvuOrbPanelController::IvuOrbPanelController(IvuOrbPanelActions actions, IvuOrbPanelCopy copy,
                                             const std::string& directory, QObject* parent)
    : QObject(parent),
      actions_(std::move(actions)),
      copy_(std::move(copy)),
      position_(directory),
      placement_(panelStoredMode(position_)) {
    roamTimer_.setInterval(panelRoamMs);
    roamTimer_.setTimerType(Qt::PreciseTimer);
    connect(&roamTimer_, &QTimer::timeout, this, [this] { roamTick(); });
    // roamTick measures the time between ticks from this clock.
    roamClock_.start();
}

IvuOrbPanelController::~IvuOrbPanelController() {
    // data() is null if the window or popover is already gone, and deleting null does nothing.
    delete popover_.data();
    delete panel_.data();
}

void IvuOrbPanelController::update(const ivukit::IvuOrbPanelInput& input) {
    // A size change is recorded even before the window exists; resize then returns right after
    // setting size_.
    if (input.size != size_) resize(input.size);
    if (!(input.voice == voice_)) {
        voice_ = input.voice;
        if (panel_) panel_->setVoice(voice_);
    }
    if (input.state != state_) {
        state_ = input.state;
        if (panel_) panel_->setState(state_);
        // The accessibility label is built from the state word, so it is rebuilt on every state
        // change.
        refreshAccessibility();
    }
    if (input.micLive != micLive_) {
        micLive_ = input.micLive;
        if (panel_) panel_->setMicLive(micLive_);
    }
    // The first argument needs both orbVisible and a known state; the rule then weighs the
    // microphone and hosting.
    if (ivukit::ivuOrbShouldShow(input.orbVisible && input.state.has_value(), input.micLive, input.hosting))
        present();
    else
        dismiss();
}

std::optional<ivukit::IvuRect> IvuOrbPanelController::orbFrame() const {
    if (!panel_ || !panel_->isVisible()) return std::nullopt;
    return IvuDesktop::up(panel_->frameGeometry());
}

void IvuOrbPanelController::present() {
    if (!panel_) install();
    const bool wasShowing = showing_;
    // Only a hidden window is reset. The chip is hidden before show and shown on the next
    // event-loop turn, and the captured guarded pointer makes that deferred call do nothing if the
    // window is gone.
    if (!panel_->isVisible()) {
        panel_->setLabelShown(false);
        IvuDesktop::keepOnEveryDesktop(*panel_);
        panel_->show();
        // The chip fades in on the next turn.
        QTimer::singleShot(0, panel_, [panel = panel_] {
            if (panel) panel->setLabelShown(true);
        });
    }
    showing_ = true;
    // Roam and pointer sync run only when going from hidden to shown, so repeated updates while
    // shown do not restart them.
    if (!wasShowing) {
        syncRoam();
        syncPointer();
    }
}

void IvuOrbPanelController::dismiss() {
    // showing_ becomes true only after install, so this early return also guarantees panel_ exists
    // below.
    if (!showing_) return;
    panel_->hide();
    showing_ = false;
    panel_->setLabelShown(false);
    syncPointer();
    // showing_ is already false here, so syncRoam stops the timer.
    syncRoam();
}

void IvuOrbPanelController::install() {
    panel_ = new IvuFloatingOrb;
    panel_->setOrbSize(size_);
    panel_->setVoice(voice_);
    panel_->setState(state_);
    panel_->setMicLive(micLive_);
    // The new window is given every current input before its first placement.
    panel_->setListeningWord(QString::fromStdString(copy_.listening));
    panel_->onClick = [this] { actions_.open(); };
    // A drag switches the mode without placing, because the drag itself positions the window.
    panel_->onDragBegan = [this] { choose(ivukit::IvuOrbPlacements::afterDrag(placement_), false); };
    panel_->makeMenu = [this]() -> QMenu* {
        // The label is refreshed each time the menu opens.
        refreshAccessibility();
        return ivuOrbMenu(
            copy_, micLive_, actions_, placement_, [this](ivukit::IvuOrbPlacement mode) { choosePlacement(mode); },
            size_, actions_.resize, panel_);
    };
    panel_->keepOnScreen = [this](QPoint topLeft) {
        const QSize size = panel_->size();
        const ivukit::IvuRect wanted = IvuDesktop::up(QRect(topLeft, size));
        const ivukit::IvuPoint kept = keptOnScreen({wanted.x, wanted.y});
        // The wanted top-left is converted up, clamped to the screens and converted back down;
        // width and height pass through unchanged.
        return IvuDesktop::down({kept.x, kept.y, wanted.width, wanted.height}).topLeft();
    };
    // Forcing the native window makes windowHandle() non-null for the exposure filter below.
    panel_->winId();
    place();
    panel_->installEventFilter(this);
    if (QWindow* handle = panel_->windowHandle()) handle->installEventFilter(this);
    const auto screensChanged = [this] {
        // Any screen change reseeds roaming and places the orb again.
        roam_.initialized = false;
        place();
    };
    const auto watchScreen = [this, screensChanged](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, screensChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    // A new screen is watched first, then triggers placement; a removed screen only triggers
    // placement.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watchScreen, screensChanged](QScreen* screen) {
        watchScreen(screen);
        screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, screensChanged);
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::reduceMotionChanged, this,
            [this] { syncRoam(); });
    refreshAccessibility();
}

bool IvuOrbPanelController::eventFilter(QObject* watched, QEvent* event) {
    // Only moves and exposures matter. The type is checked first: events also
    // arrive while the orb window is being destroyed, when it is no longer
    // an orb and `panel_` must not be read.
    if (event->type() != QEvent::Move && event->type() != QEvent::Expose) return QObject::eventFilter(watched, event);
    if (panel_ && watched == panel_ && event->type() == QEvent::Move) {
        // Qt may deliver the controller's own moves later (at show, say):
        // only a position the controller did not set is the user's.
        const bool own = placing_ || panel_->pos() == placedAt_;
        // In corner and roam modes, foreign moves are neither stored nor corrected here.
        if (!own && placement_ == ivukit::IvuOrbPlacement::free) {
            // A move the window system made may leave the screen: the orb
            // comes back onto it, and only where it rests is stored.
            const ivukit::IvuPoint kept = keptOnScreen(origin());
            // The correction is deferred to the next turn instead of moving the window inside its
            // own move event.
            if (!(kept == origin())) QTimer::singleShot(0, this, [this, kept] {
                    if (panel_) setOrigin(kept);
                });
            // The clamped point is stored with the current screen arrangement, even before the
            // deferred correction lands.
            position_.save(kept, arrangement());
        }
    } else if (panel_ && watched == panel_->windowHandle() && event->type() == QEvent::Expose) {
        // Exposure stands for the window's occlusion state.
        QTimer::singleShot(0, this, [this] {
            syncRoam();
            syncPointer();
        });
    }
    return QObject::eventFilter(watched, event);
}

ivukit::IvuPoint IvuOrbPanelController::origin() const {
    const ivukit::IvuRect frame = IvuDesktop::up(panel_->frameGeometry());
    return {frame.x, frame.y};
}

void IvuOrbPanelController::setOrigin(const ivukit::IvuPoint& origin, bool ours) {
    // Where the compositor places windows, no move is attempted at all; syncRoam also stops
    // roaming in that case.
    if (IvuDesktop::compositorPlaces()) return;
    const QSize size = panel_->size();
    const QRect wanted =
        IvuDesktop::down({origin.x, origin.y, static_cast<double>(size.width()), static_cast<double>(size.height())});
    // The target is recorded only for the controller's own moves. A call with ours false, as from
    // move(), clears it, so the resulting Move event counts as outside and gets stored in free
    // mode.
    placedAt_ = ours ? std::optional<QPoint>(wanted.topLeft()) : std::nullopt;
    if (panel_->pos() != wanted.topLeft()) panel_->move(wanted.topLeft());
}

ivukit::IvuPoint IvuOrbPanelController::keptOnScreen(const ivukit::IvuPoint& at) const {
    const auto frames = IvuDesktop::visibleFrames();
    // With no screens or no window, the point comes back unchanged.
    if (frames.empty() || !panel_) return at;
    const QSize size = panel_->size();
    return ivukit::IvuOrbPanelPosition::clamp(
        at, {static_cast<double>(size.width()), static_cast<double>(size.height())}, frames);
}

std::string IvuOrbPanelController::arrangement() const {
    // The arrangement is built from the full frames of every screen and passed with each save and
    // to storedOrigin.
    return ivukit::IvuOrbPanelPosition::arrangement(IvuDesktop::fullFrames());
}

std::optional<ivukit::IvuRect> IvuOrbPanelController::screenUnderOrb() const {
    if (!panel_) return std::nullopt;
    // The screen is chosen by the disc's centre, that is, its offset inside the window plus the
    // window's origin.
    const ivukit::IvuRect disc = ivukit::IvuOrbPanelGeometry{size_}.orbInPanel();
    const ivukit::IvuPoint at = origin();
    return IvuDesktop::visibleFrameAt({at.x + disc.x + disc.width / 2, at.y + disc.y + disc.height / 2});
}

void IvuOrbPanelController::place() {
    if (!panel_) return;
    // Every move made inside place() is marked as the controller's own, so the filter never stores
    // it.
    placing_ = true;
    const auto frames = IvuDesktop::visibleFrames();
    const ivukit::IvuOrbPanelGeometry geometry{size_};
    if (placement_ != ivukit::IvuOrbPlacement::free && placement_ != ivukit::IvuOrbPlacement::roam) {
        auto visible = screenUnderOrb();
        // The screen is chosen under the orb first, then the main screen, then the first one. With
        // none, the corner is computed against an empty rect.
        if (!visible) visible = IvuDesktop::mainVisibleFrame();
        if (!visible && !frames.empty()) visible = frames.front();
        setOrigin(ivukit::cornerOrigin(placement_, visible.value_or(ivukit::IvuRect{}), geometry));
    } else {
        const auto stored = position_.load();
        auto fallback = IvuDesktop::mainVisibleFrame();
        if (!fallback && !frames.empty()) fallback = frames.front();
        // Free and roam modes both start from the stored origin; roam then reseeds from where the
        // orb lands.
        setOrigin(ivukit::IvuOrbPanelRules::storedOrigin(stored, arrangement(),
                                                         fallback.value_or(ivukit::IvuOrbPanelRules::noScreenFrame),
                                                         geometry.windowSize(), frames));
        if (placement_ == ivukit::IvuOrbPlacement::roam) roam_.initialized = false;
    }
    syncRoam();
    pointerTick();
    placing_ = false;
}

void IvuOrbPanelController::resize(ivukit::IvuOrbSize size) {
    const ivukit::IvuOrbSize old = size_;
    size_ = size;
    if (!panel_) return;
    // The disc's centre is kept while the size changes, then the result is clamped to the screens
    // using the new window size.
    const ivukit::IvuPoint kept = ivukit::IvuOrbPanelRules::keepCentre(origin(), old, size);
    placing_ = true;
    const auto frames = IvuDesktop::visibleFrames();
    const ivukit::IvuSize window = ivukit::IvuOrbPanelGeometry{size}.windowSize();
    const ivukit::IvuPoint clamped = frames.empty() ? kept : ivukit::IvuOrbPanelPosition::clamp(kept, window, frames);
    // setOrigin converts using panel_->size(), so the face gets its new size first.
    panel_->setOrbSize(size);
    setOrigin(clamped);
    placing_ = false;
    if (placement_ == ivukit::IvuOrbPlacement::roam)
        roam_.initialized = false;
    else if (placement_ == ivukit::IvuOrbPlacement::free)
        position_.save(clamped, arrangement());
    // place() still runs afterwards. A corner mode pins to the corner again; free mode reloads the
    // origin it just saved.
    place();
    pointerTick();
}

void IvuOrbPanelController::choose(ivukit::IvuOrbPlacement mode, bool placeNow) {
    // Picking the current mode does nothing. A new mode is written only when the stored one
    // differs, and the stored origin is kept.
    if (mode == placement_) return;
    placement_ = mode;
    auto stored = position_.load();
    if (stored.mode != mode) {
        stored.mode = mode;
        position_.write(stored);
    }
    if (placeNow)
        place();
    else
        syncRoam();
}

void IvuOrbPanelController::choosePlacement(ivukit::IvuOrbPlacement mode) { choose(mode, true); }

void IvuOrbPanelController::move(const ivukit::IvuPoint& to) {
    if (!panel_) install();
    choose(ivukit::IvuOrbPlacement::free, false);
    setOrigin(to, false);
}

bool IvuOrbPanelController::exposed() const {
    // An occluded or hidden native window is not exposed, which stops roaming.
    return panel_ && panel_->isVisible() && panel_->windowHandle() && panel_->windowHandle()->isExposed();
}

void IvuOrbPanelController::syncPointer() {
    if (showing_ && exposed()) pointerTick();
}

// The window takes the mouse only over the disc and the chip, a region in
// the window's own coordinates: it changes with the face's shape (which
// sets it) and never with the pointer, so nothing polls. The mask is set
// again only when that region changed.
void IvuOrbPanelController::pointerTick() {
    if (panel_ && panel_->refreshMask()) ++maskWrites_;
}

ivukit::IvuRect IvuOrbPanelController::roamFrame() const {
    // The orb roams within the screen under its disc, then the main screen, else an empty rect.
    if (auto under = screenUnderOrb()) return *under;
    return IvuDesktop::mainVisibleFrame().value_or(ivukit::IvuRect{});
}

void IvuOrbPanelController::syncRoam() {
    // Not roaming, hidden, windowless, or placed by the compositor: each one stops the timer.
    if (placement_ != ivukit::IvuOrbPlacement::roam || !showing_ || !panel_ || IvuDesktop::compositorPlaces()) {
        roamTimer_.stop();
        return;
    }
    const ivukit::IvuRect visible = roamFrame();
    const ivukit::IvuOrbPanelGeometry geometry{size_};
    const auto bounds = ivukit::IvuOrbRoam::bounds(visible.width, visible.height, geometry.diameter());
    // The roam state is seeded from the current position only until something clears initialized
    // (screen change, resize or place).
    if (!roam_.initialized) roam_.seed(ivukit::IvuOrbPanelRules::roamPoint(origin(), visible, geometry), bounds);
    // Under reduce motion, the orb is parked and moved once, with no timer.
    if (qevkitui::ActiveAppearance::shared().reduceMotion()) {
        roamTimer_.stop();
        roam_.park(bounds);
        moveToRoam(visible);
        return;
    }
    if (exposed()) {
        if (!roamTimer_.isActive()) {
            // roamLast_ is reset at start, so the first tick does not count the time spent
            // stopped.
            roamLast_ = roamClock_.elapsed();
            roamTimer_.start();
        }
    } else {
        roamTimer_.stop();
    }
}

void IvuOrbPanelController::roamTick() {
    if (placement_ != ivukit::IvuOrbPlacement::roam || !showing_ || !exposed()) {
        roamTimer_.stop();
        return;
    }
    const qint64 now = roamClock_.elapsed();
    // Milliseconds become seconds, so a 33 ms tick gives 0.033.
    const double elapsed = static_cast<double>(now - roamLast_) / 1000.0;
    roamLast_ = now;
    const ivukit::IvuRect visible = roamFrame();
    const auto bounds =
        ivukit::IvuOrbRoam::bounds(visible.width, visible.height, ivukit::IvuOrbPanelGeometry{size_}.diameter());
    // The step draws its randomness from Qt's global generator, as doubles in [0, 1).
    roam_.step(elapsed, bounds, [] { return QRandomGenerator::global()->generateDouble(); });
    moveToRoam(visible);
}

void IvuOrbPanelController::moveToRoam(const ivukit::IvuRect& visible) {
    if (!panel_) return;
    // Roam moves are marked as the controller's own, so they are never stored.
    placing_ = true;
    setOrigin(ivukit::IvuOrbPanelRules::roamOrigin(roam_, visible, ivukit::IvuOrbPanelGeometry{size_}));
    placing_ = false;
    pointerTick();
}

void IvuOrbPanelController::refreshAccessibility() {
    if (!panel_) return;
    // The label uses the state word, or the listening text when no state is known, and the word
    // alone when no accessibility text function is set.
    const std::string word = state_ ? qevkit::word(*state_) : copy_.listening;
    panel_->setAccessibilityLabel(QString::fromStdString(copy_.accessibility ? copy_.accessibility(word) : word));
}

bool IvuOrbPanelController::showPopover(QWidget* content) {
    if (!panel_ || !panel_->isVisible() || !content) return false;
    // Only one popover is open at a time.
    closePopover();
    auto* frame = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    frame->setObjectName("ivu-orb-popover");
    // WA_DeleteOnClose deletes the frame when it closes, including on the outside click that
    // dismisses a Popup.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = frame->palette();
    // The palette is dark whatever the current appearance.
    palette.setColor(QPalette::Window, qevkitui::tokenColor(qevkit::IvuColor::nightElevated, qevkit::Appearance::dark));
    palette.setColor(QPalette::WindowText, qevkitui::tokenColor(qevkit::IvuColor::onNight, qevkit::Appearance::dark));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout reparents content to the frame, so content is deleted with the frame when it
    // closes.
    layout->addWidget(content);
    // The frame is sized to its content before it is measured for placement.
    frame->adjustSize();
    // On the orb's screen, whole, even at its edge.
    const ivukit::IvuRect window = IvuDesktop::up(panel_->frameGeometry());
    const ivukit::IvuRect placed = ivukit::IvuOrbPanelRules::popoverFrame(
        window, {static_cast<double>(frame->width()), static_cast<double>(frame->height())}, screenUnderOrb());
    frame->move(IvuDesktop::down(placed).topLeft());
    frame->show();
    popover_ = frame;
    return true;
}

void IvuOrbPanelController::closePopover() {
    // Does nothing when no popover is held; closing deletes it.
    if (popover_) popover_->close();
}

}  // namespace ivukitui
