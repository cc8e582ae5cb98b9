#pragma once
#include <optional>

#include "qevkit/review/seats/honest_state.h"

class QWidget;

namespace vantorel {

// The application's faces in the first-run flow: the hero (the assistant's
// orb, large, beside the chip of the fleet's honest state), the small orb
// beside each later scene's icon, and the chip of one project's state ("Not
// measured here" without one).
QWidget* onboardingOrbHero(qevkit::HonestState::Kind fleet, const char* name);
QWidget* onboardingOrbMark(qevkit::HonestState::Kind fleet);
QWidget* onboardingStateChip(std::optional<qevkit::HonestState::Kind> state);

}  // namespace vantorel
