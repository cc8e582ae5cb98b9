/*
 * Hosts the floating orb: a frameless, focusless window that stays on top and holds the orb view
 * and a state chip below it. Every setter stores its value and reruns layoutFace, which resizes
 * the window, pushes the shown state into the orb and chip, places them and refreshes the window
 * mask. The mask covers only the click disc and the chip, and it is applied when the mask changes
 * and again on each show. Mouse handlers turn presses into click or drag outcomes through press_,
 * working in y-up points flipped within the window. On a drag they let the window system move the
 * window, or move it by hand.
 */
#include "ivukit-ui/orb/floating/ivu_floating_orb.h"

#include <cmath>
#include <utility>

#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/compositing.h"

namespace ivukitui {

IvuFloatingOrb::IvuFloatingOrb(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      orb_(new IvuOrbView(geometry_.diameter(), this)),
      chip_(new IvuStateChip(this)) {
    setObjectName("ivu-orb-panel");
    // Without a compositor the disc and the chip (the window's mask) sit on
    // an opaque page rather than on unblended black.
    qevkitui::Compositing::dressTranslucent(*this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    orb_->setSurface(ivukit::IvuOrbSurface::desktop);
    orb_->setLauncher(true);
    // The orb view and the chip pass the mouse through, so this widget receives every press and
    // drag.
    orb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutFace();
}

void IvuFloatingOrb::setVoice(const ivukit::IvuVoiceState& voice) {
    voice_ = voice;
    layoutFace();
}

void IvuFloatingOrb::setState(std::optional<qevkit::HonestState::Kind> state) {
    state_ = state;
    layoutFace();
}

void IvuFloatingOrb::setMicLive(bool live) {
    micLive_ = live;
    layoutFace();
}

void IvuFloatingOrb::setLabelShown(bool shown) {
    labelShown_ = shown;
    layoutFace();
}

void IvuFloatingOrb::setOrbSize(ivukit::IvuOrbSize size) {
    geometry_.size = size;
    layoutFace();
}

void IvuFloatingOrb::setListeningWord(const QString& word) {
    listeningWord_ = word;
    layoutFace();
}

void IvuFloatingOrb::setAccessibilityLabel(const QString& label) {
    accessibilityLabel_ = label;
    layoutFace();
}

// The chip is fully opaque while the label is shown or motion is reduced. Otherwise it is laid out
// but drawn fully transparent.
double IvuFloatingOrb::chipOpacity() const {
    return labelShown_ || qevkitui::ActiveAppearance::shared().reduceMotion() ? 1.0 : 0.0;
}

void IvuFloatingOrb::layoutFace() {
    const auto size = geometry_.windowSize();
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    // Listening without a live microphone draws the orb idle.
    auto shown = voice_;
    if (shown.kind == ivukit::IvuVoiceState::Kind::listening && !micLive_)
        shown = ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle);
    orb_->setVoice(shown);
    // With no state set, the orb is drawn as never opened.
    orb_->setState(state_.value_or(qevkit::HonestState::Kind::neverOpened));
    orb_->setPressed(pressed_);
    orb_->setSize(geometry_.diameter());
    const double top = geometry_.faceTopPadding();
    const int d = static_cast<int>(std::ceil(geometry_.diameter()));
    orb_->setGeometry(static_cast<int>(std::floor(geometry_.inset())), static_cast<int>(std::floor(top)), d, d);
    chip_->setContent(state_, micLive_, listeningWord_, voice_.kind == ivukit::IvuVoiceState::Kind::speaking,
                      geometry_.chipFontSize());
    const QSize chipSize = chip_->sizeHint();
    // Centres the chip horizontally and puts it 6 pixels below the disc. In a 120-pixel-wide
    // window, a 50-pixel chip starts at x = round(35) = 35.
    chip_->setGeometry(static_cast<int>(std::lround((width() - chipSize.width()) / 2.0)),
                       static_cast<int>(std::lround(top + geometry_.diameter() + 6)), chipSize.width(),
                       chipSize.height());
    // An empty chip is hidden. chipFrame and clickRegion also leave it out, so it takes no clicks.
    chip_->setVisible(!chip_->isEmpty());
    chip_->setOpacity(chipOpacity());
    // An empty accessibility label falls back to the orb view's own accessible name.
    setAccessibleName(accessibilityLabel_.isEmpty() ? orb_->accessibleName() : accessibilityLabel_);
    refreshMask();
}

// Flips the chip's rectangle within the window, the same way flipped does. In a 150-pixel-tall
// window, a chip at y 110 and 20 high gets y 20.
std::optional<ivukit::IvuRect> IvuFloatingOrb::chipFrame() const {
    if (chip_->isEmpty()) return std::nullopt;
    const QRect r = chip_->geometry();
    return ivukit::IvuRect{static_cast<double>(r.x()), static_cast<double>(height() - r.y() - r.height()),
                           static_cast<double>(r.width()), static_cast<double>(r.height())};
}

// The disc's bounding square starts at the inset and the face's top padding and is 2r on each
// side, rounded up. The chip's rectangle is added when it is shown.
QRegion IvuFloatingOrb::clickRegion() const {
    const double r = geometry_.clickRadius();
    const double cx = geometry_.inset() + r;
    const double cy = geometry_.faceTopPadding() + r;
    QRegion region(QRect(static_cast<int>(std::floor(cx - r)), static_cast<int>(std::floor(cy - r)),
                         static_cast<int>(std::ceil(2 * r)), static_cast<int>(std::ceil(2 * r))),
                   QRegion::Ellipse);
    if (!chip_->isEmpty()) region += chip_->geometry();
    return region;
}

// Returns true only when the region changed, so an unchanged layout does not reshape the window.
bool IvuFloatingOrb::refreshMask() {
    QRegion region = clickRegion();
    if (clickMask_ == region) return false;
    clickMask_ = std::move(region);
    shapeWindow();
    return true;
}

void IvuFloatingOrb::shapeWindow() {
    // The window exists from its first show on; the show shapes it then.
    if (QWindow* window = windowHandle()) window->setMask(clickMask_);
}

void IvuFloatingOrb::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shapeWindow();
}

ivukit::IvuPoint IvuFloatingOrb::flipped(QPointF point) const { return {point.x(), height() - point.y()}; }

void IvuFloatingOrb::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (QMenu* menu = makeMenu()) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // WA_DeleteOnClose makes the popup menu delete itself when it closes. A null menu from
            // makeMenu shows nothing.
            menu->popup(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // A press outside the disc and chip is ignored, so this widget does not take it.
    if (!ivukit::ivuOrbTakesClick(flipped(event->position()), geometry_, chipFrame())) {
        event->ignore();
        return;
    }
    press_.down(flipped(event->position()));
    // The offset keeps the window's position relative to the pointer fixed while it is moved by
    // hand.
    dragOffset_ = event->globalPosition().toPoint() - pos();
    systemMove_ = false;
    pressed_ = true;
    orb_->setPressed(true);
    onPress(true);
}

void IvuFloatingOrb::mouseMoveEvent(QMouseEvent* event) {
    onPointerMoved();
    if (!press_.isDown()) return;
    // When a drag begins, the pressed look is dropped before onDragBegan, so a drag never ends
    // with the orb still drawn as pressed.
    if (press_.moved(flipped(event->position())) == ivukit::IvuOrbPress::Outcome::dragBegan) {
        pressed_ = false;
        orb_->setPressed(false);
        onPress(false);
        onDragBegan();
        // The window system moves the window with the pointer when it can.
        systemMove_ = windowHandle() && windowHandle()->startSystemMove();
    }
    // The window moves by hand only when the system move was not started. Each step is clamped by
    // keepOnScreen.
    if (press_.dragged() && !systemMove_) move(keepOnScreen(event->globalPosition().toPoint() - dragOffset_));
}

void IvuFloatingOrb::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    orb_->setPressed(false);
    onPress(false);
    // onClick runs only when press_.up() reports a click. The pressed look is cleared on every
    // left release, whether it is a click or not.
    if (press_.up()) onClick();
}

void IvuFloatingOrb::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    onPointerMoved();
}

}  // namespace ivukitui
