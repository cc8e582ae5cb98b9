/*
 * Sizes the nebula's motion from the voice state. It sets a frame rate and two parameters for each
 * voice kind, holds liveliness and level in range, and supplies the localised word shown when the
 * orb is drawn still. It also maps each review state to a ring style.
 */
#include "ivukit/orb/motion/ivu_motion_budget.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

std::optional<int> IvuNebulaPlan::effectiveFPS(double driftScale) const {
    if (kind == Kind::still) return std::nullopt;
    // Twice the drift scale is held to 0.34…1, and a non-finite scale gives 1. Example: 30 fps
    // with a drift of 0.25 gives k 0.5 and 15 fps, which is then held between `aliveFPSFloor` and
    // the plan's own fps.
    const double k = std::isfinite(driftScale) ? std::min(std::max(2 * driftScale, 0.34), 1.0) : 1.0;
    const int n = static_cast<int>(std::round(k * fps));
    return std::min(std::max(n, IvuMotionBudget::aliveFPSFloor), fps);
}

namespace IvuMotionBudget {

double alive(float liveliness) {
    // A non-finite value falls back to the floor; otherwise the value is capped at 1 and then
    // raised to the floor.
    if (!std::isfinite(liveliness)) return aliveAmplitudeFloor;
    return std::max(std::min(static_cast<double>(liveliness), 1.0), aliveAmplitudeFloor);
}

double level(const IvuVoiceState& voice) {
    using Kind = IvuVoiceState::Kind;
    // Only listening and speaking carry a level. A NaN level reads as full, and any other level is
    // clamped to 0…1.
    if (voice.kind != Kind::listening && voice.kind != Kind::speaking) return 0;
    if (std::isnan(voice.level)) return 1;
    return std::min(std::max(static_cast<double>(voice.level), 0.0), 1.0);
}

std::optional<std::string_view> stillWordKey(const IvuVoiceState& voice) {
    switch (voice.kind) {
        case IvuVoiceState::Kind::listening: return "qev.ivu.panel.state.listening";
        case IvuVoiceState::Kind::speaking: return "qev.ivu.panel.state.speaking";
        case IvuVoiceState::Kind::thinking: return "qev.ivu.panel.state.thinking";
        default: return std::nullopt;
    }
}

std::optional<std::string> stillWord(const IvuVoiceState& voice, const qevkit::L10n& l10n) {
    const auto key = stillWordKey(voice);
    if (!key) return std::nullopt;
    return l10n.t(*key);
}

IvuNebulaPlan nebula(const IvuVoiceState& voice, bool reduceMotion, double size) {
    // Reduced motion or a size that draws still gives the same still plan whatever the voice is
    // doing.
    if (reduceMotion || drawsStill(size)) return IvuNebulaPlan::still(stillTime, 0.32);
    using Kind = IvuVoiceState::Kind;
    const auto clamped = [](double v) { return std::min(std::max(v, 0.0), 1.0); };
    switch (voice.kind) {
        case Kind::listening: {
            // A NaN level reads as full while listening, but a non-finite level reads as zero
            // while speaking. Full listening gives 30, 1.8 and 1.0.
            const double e = std::isnan(voice.level) ? 1.0 : clamped(voice.level);
            return IvuNebulaPlan::live(30, 1 + 0.8 * e, 0.45 + 0.55 * e);
        }
        case Kind::speaking: {
            // Example: speaking at level 0.5 gives 1 + (19/11)(0.5) ≈ 1.864 and 0.45 + 0.275 =
            // 0.725.
            const double e = std::isfinite(voice.level) ? clamped(voice.level) : 0.0;
            return IvuNebulaPlan::live(30, 1 + (19.0 / 11.0) * e, 0.45 + 0.55 * e);
        }
        case Kind::thinking: return IvuNebulaPlan::live(30, 1, 0.6);
        // Every other voice kind runs a calm plan at 12 fps with both parameters at 1.
        default: return IvuNebulaPlan::live(12, 1, 1);
    }
}

}  // namespace IvuMotionBudget

IvuOrbRing::Style IvuOrbRing::style(qevkit::HonestState::Kind kind) {
    using Kind = qevkit::HonestState::Kind;
    switch (kind) {
        case Kind::neverOpened: return Style::dashed;
        case Kind::partiallyReviewed: return Style::broken;
        case Kind::completeClean: return Style::whole;
        case Kind::completeWithFindings: return Style::filledDisc;
    }
    // The switch covers all four kinds, so this is reached only for a value outside them, which
    // falls back to dashed.
    return Style::dashed;
}

}  // namespace ivukit
