/*
 * Wraps one IvuCouncilStageView child and turns this view's inputs into the stage's model. Every
 * setter stores its value and calls rebuild. rebuild composes a fresh IvuCouncilStageModel from
 * the size, shared appearance, surface, review state, voice level, reduce-motion flag and press
 * state. It hands that model to the stage, recentres the stage and refreshes the accessible name.
 * The shared appearance's change signal also runs rebuild, so a theme or reduce-motion switch
 * reaches the stage without any setter call.
 */
#include "ivukit-ui/orb/view/ivu_orb_view.h"

#include <cmath>

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "ivukit/orb/stage/ivu_orb_face.h"
#include "qevkit-ui/kit/active_appearance.h"

namespace ivukitui {

IvuOrbView::IvuOrbView(double size, QWidget* parent)
    : QWidget(parent), size_(size), stage_(new IvuCouncilStageView(this)) {
    setObjectName("ivu-orb");
    setAttribute(Qt::WA_TranslucentBackground);
    // The side rounds up, so a fractional size such as 90.4 gets a 91-pixel square that holds the
    // whole orb.
    const int side = static_cast<int>(std::ceil(size));
    resize(side, side);
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this, &IvuOrbView::rebuild);
    rebuild();
}

QSize IvuOrbView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void IvuOrbView::setVoice(const ivukit::IvuVoiceState& voice) {
    voice_ = voice;
    rebuild();
}

void IvuOrbView::setState(qevkit::HonestState::Kind state) {
    state_ = state;
    rebuild();
}

void IvuOrbView::setSize(double size) {
    size_ = size;
    // updateGeometry only asks layouts to read sizeHint again; the stage itself is resized in
    // rebuild.
    updateGeometry();
    rebuild();
}

void IvuOrbView::setSurface(ivukit::IvuOrbSurface surface) {
    surface_ = surface;
    rebuild();
}

void IvuOrbView::setPressed(bool pressed) {
    pressed_ = pressed;
    rebuild();
}

void IvuOrbView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = static_cast<int>(std::ceil(size_));
    // The stage keeps the orb's own side and is centred with integer division: a 100-pixel widget
    // with a 91-pixel side puts the stage at 4, leaving the odd pixel on the right.
    stage_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

void IvuOrbView::rebuild() {
    const auto& appearance = qevkitui::ActiveAppearance::shared();
    ivukit::IvuCouncilStageModel model;
    model.size = size_;
    // A night surface forces the dark theme even when the appearance is light.
    const bool light = appearance.current() == qevkit::Appearance::light && surface_ != ivukit::IvuOrbSurface::night;
    model.theme = light ? ivukit::IvuCouncilMark::Theme::light : ivukit::IvuCouncilMark::Theme::dark;
    model.dim = ivukit::IvuOrbFace::councilDim(state_);
    model.level = ivukit::IvuMotionBudget::level(voice_);
    model.reduceMotion = appearance.reduceMotion();
    model.pressed = pressed_;
    // Every rebuild hands over a whole new model; the stage starts a press animation only when the
    // pressed flag differs from its last model.
    stage_->setModel(model);
    const int side = static_cast<int>(std::ceil(size_));
    // This is repeated here because a size change alone brings no resizeEvent when the widget's
    // own size stays the same.
    stage_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    setAccessibleName(QString::fromStdString(ivukit::IvuOrbFace::accessibilityLabel(voice_, state_)));
}

}  // namespace ivukitui
