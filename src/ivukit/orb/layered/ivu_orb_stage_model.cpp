/*
 * Works out the layered orb stage's look. It computes the core's drawn diameter from a camera
 * framing, a radial gradient that reaches the layer's corners, and glow shadows interpolated
 * between a glow's low and high ends. `IvuPellumOrbPlan::make` combines the motion budget's plan,
 * the state's palette and the face plan into one stage model and one choice of core content.
 */
#include "ivukit/orb/layered/ivu_orb_stage_model.h"

#include <algorithm>
#include <cmath>

#include "ivukit/orb/stage/ivu_orb_face.h"

namespace ivukit {

namespace IvuOrbGeometry {

double coreDiameter(double size, double fit) {
    // The result is proportional to `size`, and `fit` only moves the camera distance. Example: fit
    // 1.45 gives a distance of about 2.758 and a factor of about 0.879, so size 90 draws a core
    // about 79.1 across.
    const double cameraDistance = 1.95 / std::sin(std::atan(fit / 1.45));
    return size * 2 * 1.45 * std::tan(std::asin(0.8 / cameraDistance));
}

IvuRadialGradient farthestCorner(const std::vector<IvuGradientStop>& stops) {
    IvuRadialGradient out;
    // Half the square's diagonal, about 0.707 of a side, is the distance from the centre to a
    // corner.
    out.radius = std::sqrt(2.0) / 2;
    for (const auto& stop : stops) {
        out.colors.push_back(stop.color());
        out.locations.push_back(stop.location);
    }
    return out;
}

}  // namespace IvuOrbGeometry

IvuGlowShadow glowShadow(const IvuGlow& glow, double size, double amount) {
    // NaN counts as 0 and the amount is held to 0…1. The blur is a fraction of half the size: with
    // blur 0.2 to 0.6, amount 0.5 and size 100, the radius is 0.4 × 50 = 20.
    const double l = std::isnan(amount) ? 0 : std::min(std::max(amount, 0.0), 1.0);
    return {(glow.blurLow + l * (glow.blurHigh - glow.blurLow)) * size * 0.5,
            glow.alphaLow + l * (glow.alphaHigh - glow.alphaLow)};
}

IvuGlowShadow glowPeak(const IvuGlow& glow, double size, double amplitude) {
    const double a = std::isnan(amplitude) ? 0 : std::max(amplitude, 0.0);
    // From 1 upward the high ends are returned exactly; below 1 the result matches `glowShadow` at
    // the same amount.
    if (a >= 1) return {glow.blurHigh * size * 0.5, glow.alphaHigh};
    const double r0 = glow.blurLow * size * 0.5;
    return {r0 + a * (glow.blurHigh * size * 0.5 - r0), glow.alphaLow + a * (glow.alphaHigh - glow.alphaLow)};
}

IvuPellumOrbPlan IvuPellumOrbPlan::make(const IvuVoiceState& voice, qevkit::HonestState::Kind state, double size,
                                        bool reduceMotion, bool launcher, bool pressed, bool engineAvailable) {
    IvuPellumOrbPlan out;
    out.plan = IvuMotionBudget::nebula(voice, reduceMotion, size);
    const IvuNebulaPalette base = IvuNebulaPalette::forState(state);
    out.model.face = IvuPellumFace::plan(voice, reduceMotion, size, base.driftScale);
    out.model.size = size;
    out.model.haloDim = IvuOrbFace::councilDim(state);
    out.model.launcher = launcher;
    out.model.pressed = pressed;
    // A missing engine wins over everything else. After that, a plan that runs no frames gets a
    // still core with the base palette, left unenergised.
    if (!engineAvailable) {
        out.content = IvuOrbNebulaContent::fallback();
    } else if (!out.plan.runsFrames()) {
        out.content = {IvuOrbNebulaContent::Kind::still, out.plan, base};
    } else {
        IvuNebulaPalette palette = base;
        if (!reduceMotion && !IvuMotionBudget::drawsStill(size)) {
            palette = palette.energised(IvuMotionBudget::level(voice));
            // Only speaking and thinking quicken the hue; listening energises the palette by its
            // level without changing the hue rate.
            if (voice.kind == IvuVoiceState::Kind::speaking || voice.kind == IvuVoiceState::Kind::thinking)
                palette.hueQuicken = static_cast<float>(IvuPellumMotion::activeHueRatio);
        }
        out.content = {IvuOrbNebulaContent::Kind::live, out.plan, palette};
    }
    return out;
}

}  // namespace ivukit
