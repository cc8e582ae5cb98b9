/*
 * Derives the orb's dim factor from the review's honest state, and builds its accessibility label
 * from the localised state name and, when present, the voice's still word.
 */
#include "ivukit/orb/stage/ivu_orb_face.h"

#include <algorithm>

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "qevkit/foundation/core/unicode_text.h"

namespace ivukit {

namespace IvuOrbFace {

namespace {

std::string_view ivuOrbStateKey(qevkit::HonestState::Kind kind) {
    using Kind = qevkit::HonestState::Kind;
    switch (kind) {
        case Kind::neverOpened: return "qev.state.neverOpened";
        case Kind::partiallyReviewed: return "qev.state.partiallyReviewed";
        case Kind::completeClean: return "qev.state.completeClean";
        case Kind::completeWithFindings: return "qev.state.completeWithFindings";
    }
    // A fallback for a value outside the four named kinds.
    return "qev.state.neverOpened";
}

}  // namespace

double councilDim(qevkit::HonestState::Kind kind) {
    using Kind = qevkit::HonestState::Kind;
    double t = 1;
    // neverOpened gives 0.5 × 0.65 + 0.35 = 0.675, partiallyReviewed gives 0.74 × 0.65 + 0.35 =
    // 0.831, and both complete states stay at 1.
    if (kind == Kind::neverOpened) t = 0.5;
    if (kind == Kind::partiallyReviewed) t = 0.74;
    return std::min(t, 1.0) * 0.65 + 0.35;
}

std::string accessibilityLabel(const IvuVoiceState& voice, qevkit::HonestState::Kind kind, const qevkit::L10n& l10n) {
    std::string state = l10n.t(ivuOrbStateKey(kind));
    // The still word is added, lowercased and after a comma, only when `stillWord` returns one.
    if (const auto word = IvuMotionBudget::stillWord(voice, l10n))
        state += ", " + qevkit::UnicodeText::lowercased(*word);
    return l10n.t("qev.ivu.panel.orbA11y", {{"state", state}});
}

}  // namespace IvuOrbFace

}  // namespace ivukit
