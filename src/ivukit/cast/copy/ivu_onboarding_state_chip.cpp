/*
 * Turns an optional honest-state kind into a chip face: the kind with its word, or never-opened
 * with the not-measured sentence.
 */
#include "ivukit/cast/copy/ivu_onboarding_state_chip.h"

namespace ivukit {

OnboardingStateChipFace OnboardingStateChipFace::of(std::optional<qevkit::HonestState::Kind> kind,
                                                    const qevkit::L10n& l10n) {
    if (kind) return {*kind, qevkit::word(*kind)};
    return {qevkit::HonestState::Kind::neverOpened, l10n.t("qev.onboard.projects.notMeasured")};
}

}  // namespace ivukit
