/*
 * Hosts an IvuOrbStageView centred in a larger square. Each setter that changes the plan's inputs
 * calls rebuild, which makes a plan from voice, state, size, reduce-motion, launcher, press and
 * whether the nebula engine is available, then applies it to the stage and updates the accessible
 * name. A change in the shared appearance also rebuilds; plasma and surface are only stored.
 */
#include "ivukit-ui/nebula/stage/ivu_pellum_orb_view.h"

#include <cmath>

#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"
#include "ivukit-ui/nebula/stage/ivu_orb_stage_view.h"
#include "ivukit/orb/layered/ivu_orb_stage_model.h"
#include "ivukit/orb/stage/ivu_orb_face.h"
#include "qevkit-ui/kit/active_appearance.h"

namespace ivukitui {

IvuPellumOrbView::IvuPellumOrbView(double size, QWidget* parent)
    : QWidget(parent), size_(size), stage_(new IvuOrbStageView(this)) {
    setObjectName("ivu-pellum-orb");
    setAttribute(Qt::WA_TranslucentBackground);
    resize(side(), side());
    connect(&qevkitui::ActiveAppearance::shared(), &qevkitui::ActiveAppearance::changed, this,
            &IvuPellumOrbView::rebuild);
    rebuild();
}

int IvuPellumOrbView::side() const {
    // The stage side is the orb size times the plan's stage scale, rounded up, with at least one
    // pixel.
    return std::max(1, static_cast<int>(std::ceil(size_ * ivukit::IvuPellumOrbPlan::stageScale)));
}

QSize IvuPellumOrbView::sizeHint() const { return {side(), side()}; }

QRect IvuPellumOrbView::discRect() const {
    // The disc is the size rounded up, centred with integer division, so an odd remainder puts the
    // extra pixel on the right and bottom.
    const int disc = static_cast<int>(std::ceil(size_));
    return {(width() - disc) / 2, (height() - disc) / 2, disc, disc};
}

void IvuPellumOrbView::setVoice(const ivukit::IvuVoiceState& voice) {
    voice_ = voice;
    rebuild();
}

void IvuPellumOrbView::setState(qevkit::HonestState::Kind state) {
    state_ = state;
    rebuild();
}

void IvuPellumOrbView::setSize(double size) {
    size_ = size;
    // The size hint depends on the size, so layouts are told it changed.
    updateGeometry();
    rebuild();
}

// Stored only: neither plasma nor surface reaches the plan.
void IvuPellumOrbView::setPlasma(const qevkit::IvuPlasma::PlasmaSet& plasma) { plasma_ = plasma; }

void IvuPellumOrbView::setSurface(ivukit::IvuOrbSurface surface) { surface_ = surface; }

void IvuPellumOrbView::setLauncher(bool launcher) {
    launcher_ = launcher;
    rebuild();
}

void IvuPellumOrbView::setPressed(bool pressed) {
    pressed_ = pressed;
    rebuild();
}

void IvuPellumOrbView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int stageSide = side();
    // Keeps the stage centred; a widget smaller than the stage gets a negative offset and the
    // stage is clipped.
    stage_->setGeometry((width() - stageSide) / 2, (height() - stageSide) / 2, stageSide, stageSide);
}

void IvuPellumOrbView::rebuild() {
    const bool reduceMotion = qevkitui::ActiveAppearance::shared().reduceMotion();
    const auto plan = ivukit::IvuPellumOrbPlan::make(voice_, state_, size_, reduceMotion, launcher_, pressed_,
                                                     IvuNebulaEngine::isAvailable());
    const int stageSide = side();
    stage_->setGeometry((width() - stageSide) / 2, (height() - stageSide) / 2, stageSide, stageSide);
    stage_->apply(plan.model, plan.content);
    setAccessibleName(QString::fromStdString(ivukit::IvuOrbFace::accessibilityLabel(voice_, state_)));
}

}  // namespace ivukitui
