/*
 * Builds the orb and state-chip widgets of the first-run flow. onboardingOrb makes a square orb at
 * rest (night surface, idle voice, neither launcher nor pressed) that shows the given fleet state.
 * The hero sets a 96-point orb beside the state chip, and the mark is a 30-point orb alone. The
 * chip takes its kind and words from OnboardingStateChipFace for an optional state.
 */
#include "vantorel/screens/onboarding/onboarding_orb_hero.h"

#include <QHBoxLayout>

#include "ivukit-ui/crewboard/kit/crew_chips.h"
#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "ivukit/cast/copy/ivu_onboarding_state_chip.h"

namespace vantorel {

namespace {

ivukitui::IvuOrbView* onboardingOrb(qevkit::HonestState::Kind fleet, double size, const char* name) {
    auto* orb = new ivukitui::IvuOrbView(size);
    orb->setObjectName(name);
    // The size is truncated for the fixed square, so 96.0 gives 96 by 96.
    orb->setFixedSize(static_cast<int>(size), static_cast<int>(size));
    orb->setSurface(ivukit::IvuOrbSurface::night);
    orb->setState(fleet);
    orb->setVoice(ivukit::IvuVoiceState::of(ivukit::IvuVoiceState::Kind::idle));
    orb->setLauncher(false);
    orb->setPressed(false);
    return orb;
}

}  // namespace

QWidget* onboardingOrbHero(qevkit::HonestState::Kind fleet, const char* name) {
    auto* hero = new QWidget;
    hero->setObjectName(name);
    auto* row = new QHBoxLayout(hero);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(onboardingOrb(fleet, 96, "onboarding-hero-orb"), 0, Qt::AlignVCenter);
    auto* chip = onboardingStateChip(fleet);
    chip->setObjectName("onboarding-hero-chip");
    row->addWidget(chip, 0, Qt::AlignVCenter);
    return hero;
}

QWidget* onboardingOrbMark(qevkit::HonestState::Kind fleet) { return onboardingOrb(fleet, 30, "onboarding-mark"); }

QWidget* onboardingStateChip(std::optional<qevkit::HonestState::Kind> state) {
    // A missing state is passed through as is, and the face decides the chip's kind and words for
    // it.
    const auto face = ivukit::OnboardingStateChipFace::of(state);
    return new ivukitui::CrewStateChip(face.kind, face.words);
}

}  // namespace vantorel
