/*
 * Works out how the council stage draws: whether it is still, the key that decides a repaint, and
 * each layer's value at a moment in its loops. `IvuCouncilFrame::at` turns elapsed seconds into
 * two rotations using the size-dependent periods. It turns them into breathing and halo pulses
 * through `ivuCouncilKeyframe`, which eases from a to b over the first half of a period and back
 * over the second.
 */
#include "ivukit/orb/stage/ivu_council_stage_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ivukit/orb/motion/ivu_bezier.h"
#include "ivukit/orb/motion/ivu_motion_budget.h"

namespace ivukit {

namespace {

std::string stageNumber(double value) {
    char buffer[32];
    // `to_chars` writes the shortest text that reads back as the same double, so different values
    // give different keys; 32 bytes is enough room for it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double stageFraction(double seconds, double period) {
    // A zero, negative or NaN period, or non-finite seconds, pins the loop at its start.
    if (!(period > 0) || !std::isfinite(seconds)) return 0;
    const double f = std::fmod(seconds / period, 1.0);
    // `fmod` keeps the sign of its input, so negative time wraps forward: -0.25 becomes 0.75.
    return f < 0 ? f + 1 : f;
}

}  // namespace

bool IvuCouncilStageModel::isStill() const { return reduceMotion || IvuMotionBudget::drawsStill(size); }

double IvuCouncilStageModel::stillHaloOpacity() const {
    // With reduced motion the theme's own halo opacity is used; a small still orb uses the loop's
    // low value instead.
    return reduceMotion ? IvuCouncilMark::haloOpacity(theme) : IvuCouncilMotion::haloOpacityLow;
}

std::string IvuCouncilStageModel::paintKey(int pixels) const {
    return std::to_string(pixels) + "|" + std::string(IvuCouncilMark::rawValue(theme)) + "|" + stageNumber(dim) + "|" +
           stageNumber(size) + "|" + (isStill() ? "still" : "live") + "|" + (reduceMotion ? "reduce" : "move");
}

double ivuCouncilKeyframe(double a, double b, double period, double seconds) {
    const double f = stageFraction(seconds, period);
    // Each half of the period is rescaled to 0 to 1. With period 5.6, second 1.4 gives f 0.25 and
    // half 0.5 on the way up, and second 4.2 gives f 0.75 and half 0.5 on the way back.
    const double half = f < 0.5 ? f * 2 : (f - 0.5) * 2;
    const double eased = IvuCurves::easeInOut.value(half);
    return f < 0.5 ? a + (b - a) * eased : b + (a - b) * eased;
}

IvuCouncilFrame IvuCouncilFrame::at(const IvuCouncilStageModel& model, double seconds, bool loops) {
    IvuCouncilFrame frame;
    frame.haloOpacity = IvuCouncilMotion::haloOpacityLow * model.dim;
    // Without loops, every layer keeps its resting default except the halo, which stays at its
    // low, dimmed opacity.
    if (!loops) return frame;
    using namespace IvuCouncilMotion;
    // One full turn per period, with the orb turning the other way. A 90-point stage is at or
    // below 240, so the arcs take 80 s per turn and the orb 54 s.
    frame.arcsTurn = 2 * M_PI * stageFraction(seconds, arcsPeriod(model.size));
    frame.orbTurn = -2 * M_PI * stageFraction(seconds, orbPeriod(model.size));
    frame.breathScale = ivuCouncilKeyframe(1, breatheScale, breatheSeconds, seconds);
    frame.haloOpacity =
        ivuCouncilKeyframe(haloOpacityLow * model.dim, haloOpacityHigh * model.dim, haloSeconds, seconds);
    frame.haloScale = ivuCouncilKeyframe(1, haloScaleHigh, haloSeconds, seconds);
    frame.voiceGlowScale = frame.haloScale;
    // A NaN level counts as full, and any other level is clamped to 0 to 1. A level of 0.5 gives
    // glow opacity 0.3 × dim and light 0.85.
    const double level = std::isnan(model.level) ? 1 : std::clamp(model.level, 0.0, 1.0);
    frame.voiceGlowOpacity = level * 0.6 * model.dim;
    frame.lightOpacity = 0.7 + 0.3 * level;
    return frame;
}

}  // namespace ivukit
