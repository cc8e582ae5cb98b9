/*
 * Supplies the layered face's colours and turns a planned face into keyframe loops. The ink
 * functions map the four inks to sRGB, and the halo tables give a gradient per tint. The
 * `IvuPellumLayers` builders read an `IvuPellumFace` and return nothing for any part whose period
 * is absent; otherwise they return three-keyframe loops whose swing grows with the face's
 * amplitude. `valueAt` samples such a loop at a time, easing each half of the period.
 */
#include "ivukit/orb/motion/ivu_pellum_style.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

// Each case returns 0...255 channel values; the trailing `{}` (black) is reached only for a value
// outside the enum.
IvuInkRGB inkRGB(IvuPellumInk ink) {
    switch (ink) {
        case IvuPellumInk::a: return {74, 45, 184};
        case IvuPellumInk::aSoft: return {139, 111, 212};
        case IvuPellumInk::b: return {58, 31, 158};
        case IvuPellumInk::c: return {107, 69, 212};
    }
    return {};
}

IvuInkColor inkColor(IvuPellumInk ink, double alpha) {
    const IvuInkRGB rgb = inkRGB(ink);
    // Divides each channel by 255; for example, ink `a` gives (0.290, 0.176, 0.722) with the alpha
    // passed through unchanged.
    return {rgb.red / 255, rgb.green / 255, rgb.blue / 255, alpha};
}

namespace IvuPellumMotion {

const std::vector<IvuGradientStop>& haloBase() {
    // Built once on first call and returned by reference, so callers share one vector. Locations
    // rise from 0 to a transparent last stop at 0.74, so the glow fades out before the gradient's
    // edge.
    static const std::vector<IvuGradientStop> stops{{IvuPellumInk::c, 0.48, 0},
                                                    {IvuPellumInk::a, 0.28, 0.38},
                                                    {IvuPellumInk::b, 0.14, 0.58},
                                                    {std::nullopt, 0, 0.74}};
    return stops;
}

const std::vector<IvuGradientStop>& haloSpeaking() {
    static const std::vector<IvuGradientStop> stops{
        {IvuPellumInk::aSoft, 0.42, 0}, {IvuPellumInk::c, 0.26, 0.45}, {std::nullopt, 0, 0.72}};
    return stops;
}

const std::vector<IvuGradientStop>& haloListening() {
    static const std::vector<IvuGradientStop> stops{
        {IvuPellumInk::b, 0.4, 0}, {IvuPellumInk::c, 0.24, 0.48}, {std::nullopt, 0, 0.72}};
    return stops;
}

// The base tint, and any other value, falls through to the base gradient.
const std::vector<IvuGradientStop>& haloStops(IvuPellumFace::Tint tint) {
    switch (tint) {
        case IvuPellumFace::Tint::speaking: return haloSpeaking();
        case IvuPellumFace::Tint::listening: return haloListening();
        case IvuPellumFace::Tint::base: break;
    }
    return haloBase();
}

}  // namespace IvuPellumMotion

// A linear search that returns the first track with that key path, or null. The pointer points
// into `tracks` and stays valid only while that vector is left unchanged.
const IvuScalarLoop* IvuLoopGroup::track(const std::string& keyPath) const {
    for (const auto& t : tracks)
        if (t.keyPath == keyPath) return &t;
    return nullptr;
}

namespace IvuPellumLayers {

namespace {

// The amplitude held into 0...1, NaN counting as 0: the blend towards a
// full swing.
double pellumClampedAmplitude(double amplitude) {
    // NaN is tested first because `std::min`/`std::max` would pass it through unchanged.
    if (std::isnan(amplitude)) return 0;
    return std::min(std::max(amplitude, 0.0), 1.0);
}

// A linear blend: an amount of 0 gives `rest`, 1 gives `full`, and 0.5 gives the midpoint.
double pellumBlend(double rest, double full, double amount) { return rest + (full - rest) * amount; }

// Which half of the period and the eased progress through it.
std::pair<int, double> pellumLoopPhase(double loopSeconds, double at) {
    // A zero, negative or NaN period, or a non-finite time, pins the loop to its first keyframe
    // (half 0, progress 0).
    if (!(loopSeconds > 0) || !std::isfinite(at)) return {0, 0};
    // A negative time wraps forward. For example, a 2 s period at -0.5 s gives fmod -0.5, phase
    // -0.25, then 0.75. At 1.5 s the phase is also 0.75, which gives half 1 and a local progress
    // of 0.5.
    double phase = std::fmod(at, loopSeconds) / loopSeconds;
    if (phase < 0) phase += 1;
    // Half is 0 or 1, so a caller's `half + 1` never goes past the third keyframe.
    const int half = phase < 0.5 ? 0 : 1;
    const double local = (phase - 0.5 * half) / 0.5;
    return {half, IvuCurves::ease.value(local)};
}

}  // namespace

IvuScalarLoop loop(const std::string& keyPath, const std::array<double, 3>& values, double seconds) {
    return {keyPath, values, seconds};
}

std::optional<IvuTransformLoop> bob(const IvuPellumFace& face, double size, double pivotX, double pivotY) {
    if (!face.bob) return std::nullopt;
    const double a = face.amplitude;
    // The peak scale grows from 1 with the raw amplitude. At amplitude 1 it is 1.02, and a
    // 64-point orb also lifts by 64 x 0.09 = 5.76 points (y up).
    const double g = 1 + (IvuPellumMotion::bobScale - 1) * a;
    IvuLayerTransform peak = IvuLayerTransform::scaledAbout(g, pivotX, pivotY);
    peak.dy += size * a * IvuPellumMotion::bobLift;
    // The loop goes identity, then the peak, then identity, so it starts and ends at rest.
    return IvuTransformLoop{"transform", {IvuLayerTransform{}, peak, IvuLayerTransform{}}, *face.bob};
}

std::optional<IvuLoopGroup> halo(const IvuPellumFace& face) {
    if (!face.halo) return std::nullopt;
    // The swing blends from the resting look towards the full one. At amplitude 0.6, opacity runs
    // 0.672...0.9 around the 0.75 rest and scale runs 0.94...1.108; at 0 both tracks hold still at
    // 0.75 and 1.
    const double amount = pellumClampedAmplitude(face.amplitude);
    const double rest = IvuPellumMotion::haloRestOpacity;
    const double low = pellumBlend(rest, IvuPellumMotion::haloOpacityLow, amount);
    const double high = pellumBlend(rest, IvuPellumMotion::haloOpacityHigh, amount);
    const double scaleLow = pellumBlend(1, IvuPellumMotion::haloScaleLow, amount);
    const double scaleHigh = pellumBlend(1, IvuPellumMotion::haloScaleHigh, amount);
    const double p = *face.halo;
    // Both tracks share the group's period, so opacity and scale peak together.
    return IvuLoopGroup{
        p, {loop("opacity", {low, high, low}, p), loop("transform.scale", {scaleLow, scaleHigh, scaleLow}, p)}};
}

std::optional<IvuTransformLoop> core(const IvuPellumFace& face, double pivotX, double pivotY) {
    if (!face.core) return std::nullopt;
    // The core peaks at scale 1.06 at full amplitude, and stays at 1 at amplitude 0 or NaN.
    const double k = pellumBlend(1, IvuPellumMotion::coreScaleHigh, pellumClampedAmplitude(face.amplitude));
    return IvuTransformLoop{
        "transform",
        {IvuLayerTransform{}, IvuLayerTransform::scaledAbout(k, pivotX, pivotY), IvuLayerTransform{}},
        *face.core};
}

std::optional<IvuLoopGroup> sheen(const IvuPellumFace& face) {
    if (!face.sheen) return std::nullopt;
    const double amount = pellumClampedAmplitude(face.amplitude);
    const double rest = IvuPellumMotion::sheenRestOpacity;
    const double low = pellumBlend(rest, IvuPellumMotion::sheenOpacityLow, amount);
    const double high = pellumBlend(rest, IvuPellumMotion::sheenOpacityHigh, amount);
    // The drift uses the raw amplitude, not the clamped amount: at amplitude 1 the sheen moves 2
    // points right and 1 point down at mid-period.
    const double a = face.amplitude;
    const double p = *face.sheen;
    return IvuLoopGroup{p,
                        {loop("opacity", {low, high, low}, p),
                         loop("transform.translation.x", {0, IvuPellumMotion::sheenDriftX * a, 0}, p),
                         loop("transform.translation.y", {0, -IvuPellumMotion::sheenDriftY * a, 0}, p)}};
}

double valueAt(const IvuScalarLoop& loop, double seconds) {
    const auto [half, eased] = pellumLoopPhase(loop.seconds, seconds);
    // The first half blends keyframes 0 to 1 and the second half blends 1 to 2, both by the eased
    // progress.
    return pellumBlend(loop.values[half], loop.values[half + 1], eased);
}

IvuLayerTransform valueAt(const IvuTransformLoop& loop, double seconds) {
    const auto [half, eased] = pellumLoopPhase(loop.seconds, seconds);
    const auto& from = loop.values[half];
    const auto& to = loop.values[half + 1];
    // Scale and both offsets are blended one by one, so the result stays a
    // scale-about-pivot-plus-move transform.
    return {pellumBlend(from.scale, to.scale, eased), pellumBlend(from.dx, to.dx, eased),
            pellumBlend(from.dy, to.dy, eased)};
}

}  // namespace IvuPellumLayers

}  // namespace ivukit
