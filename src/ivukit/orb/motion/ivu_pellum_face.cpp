/*
 * Decides which parts of the layered face loop, and with what periods, from the voice state.
 * Reduced motion or a small orb gets the still face; otherwise bob and sheen always run, and the
 * halo, core and tint follow the voice kind.
 */
#include "ivukit/orb/motion/ivu_pellum_face.h"

#include <algorithm>
#include <cmath>

#include "ivukit/orb/motion/ivu_motion_budget.h"

namespace ivukit {

IvuPellumFace IvuPellumFace::plan(const IvuVoiceState& voice, bool reduceMotion, double size, float life) {
    // The still face has every period absent and amplitude 0, so `hasLoops()` is false and every
    // layer builder returns nothing.
    if (reduceMotion || IvuMotionBudget::drawsStill(size)) return still();
    using Kind = IvuVoiceState::Kind;
    IvuPellumFace face;
    // Orbs up to 48 points take the slower 7.5 s bob instead of 5.5 s.
    face.bob =
        size <= IvuPellumMotion::compactMaxSize ? IvuPellumMotion::bobSecondsCompact : IvuPellumMotion::bobSeconds;
    face.sheen = IvuPellumMotion::sheenSeconds;
    face.amplitude = 1;
    switch (voice.kind) {
        case Kind::listening:
            face.halo = IvuPellumMotion::haloSecondsIdle;
            face.tint = Tint::listening;
            face.core = IvuPellumMotion::coreSecondsListening;
            break;
        case Kind::speaking:
            face.halo = IvuPellumMotion::haloSecondsSpeaking;
            face.tint = Tint::speaking;
            // Speaking sets no core period, so the core does not loop and its scale follows this
            // level instead; a NaN or infinite level gives 0.
            face.coreLevel =
                std::isfinite(voice.level) ? std::min(std::max(static_cast<double>(voice.level), 0.0), 1.0) : 0.0;
            break;
        case Kind::thinking:
            face.halo = IvuPellumMotion::haloSecondsThinking;
            face.core = IvuPellumMotion::coreSecondsThinking;
            break;
        // Any other kind (idle) swings with the liveliness held into 0.6...1, while listening,
        // speaking and thinking keep the full amplitude 1.
        default:
            face.halo = IvuPellumMotion::haloSecondsIdle;
            face.core = IvuPellumMotion::coreSecondsIdle;
            face.amplitude = IvuMotionBudget::alive(life);
            break;
    }
    return face;
}

}  // namespace ivukit
