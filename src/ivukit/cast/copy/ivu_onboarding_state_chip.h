#pragma once
#include <optional>
#include <string>

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// The state chip of the first-run flow's orb hero: the crew board's chip
// for a project's honest state; without one, the never-opened chip that
// says the state is not measured here.
struct OnboardingStateChipFace {
    qevkit::HonestState::Kind kind = qevkit::HonestState::Kind::neverOpened;
    std::string words;
    bool operator==(const OnboardingStateChipFace&) const = default;

    static OnboardingStateChipFace of(std::optional<qevkit::HonestState::Kind> kind,
                                      const qevkit::L10n& l10n = qevkit::L10n::shared());
};

}  // namespace ivukit
