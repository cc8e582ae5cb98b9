#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ivukit/orb/motion/ivu_bezier.h"
#include "ivukit/orb/motion/ivu_pellum_face.h"

namespace ivukit {

// The layered face's four violet inks.
enum class IvuPellumInk { a, aSoft, b, c };

struct IvuInkRGB {
    double red = 0, green = 0, blue = 0;  // 0...255
    bool operator==(const IvuInkRGB&) const = default;
};

struct IvuInkColor {
    double red = 0, green = 0, blue = 0, alpha = 0;  // sRGB, 0...1
    bool operator==(const IvuInkColor&) const = default;
};

IvuInkRGB inkRGB(IvuPellumInk ink);
// The ink as an sRGB colour of `alpha`.
IvuInkColor inkColor(IvuPellumInk ink, double alpha);

// A gradient stop; no ink is fully transparent whatever its alpha.
struct IvuGradientStop {
    std::optional<IvuPellumInk> ink;
    double alpha = 0;
    double location = 0;
    IvuInkColor color() const { return ink ? inkColor(*ink, alpha) : IvuInkColor{}; }
    bool operator==(const IvuGradientStop&) const = default;
};

// A soft glow that swings from low to high blur and alpha with the voice;
// its shadow radius is blur x size / 2.
struct IvuGlow {
    IvuPellumInk color = IvuPellumInk::a;
    double blurLow = 0, blurHigh = 0;
    double alphaLow = 0, alphaHigh = 0;
    bool operator==(const IvuGlow&) const = default;
};

struct IvuFractionRect {
    double x = 0, y = 0, width = 0, height = 0;
};

namespace IvuPellumMotion {
inline constexpr int frameRatePreferred = 30;
inline constexpr double haloInset = 0.32;
inline constexpr IvuGlow glowC{IvuPellumInk::c, 0.34, 0.46, 0.48, 0.6};
inline constexpr IvuGlow glowA{IvuPellumInk::a, 0.62, 0.85, 0.3, 0.4};
inline constexpr IvuFractionRect sheenBox{0.18, 0.14, 0.4, 0.28};
inline constexpr double sheenTopAlpha = 0.72;
inline constexpr double sheenBlur = 0.025;
inline constexpr double sheenRestOpacity = 0.55;
inline constexpr double sheenOpacityLow = 0.4;
inline constexpr double sheenOpacityHigh = 0.72;
inline constexpr double sheenDriftX = 2;
inline constexpr double sheenDriftY = 1;
inline constexpr double hintSeconds = 0.5;
inline constexpr double hintDelay = 1.0;
inline constexpr double launcherGlowOffset = 8;
inline constexpr double launcherGlowBlur = 22;
inline constexpr double launcherGlowAlpha = 0.35;
inline constexpr IvuInkRGB launcherGlowRGB{124, 111, 255};
const std::vector<IvuGradientStop>& haloBase();
const std::vector<IvuGradientStop>& haloSpeaking();
const std::vector<IvuGradientStop>& haloListening();
const std::vector<IvuGradientStop>& haloStops(IvuPellumFace::Tint tint);
}  // namespace IvuPellumMotion

// A uniform scale about a pivot plus a move, in a layer's own points with
// y pointing up: x' = scale * x + dx.
struct IvuLayerTransform {
    double scale = 1;
    double dx = 0;
    double dy = 0;
    static IvuLayerTransform scaledAbout(double scale, double pivotX, double pivotY) {
        return {scale, pivotX * (1 - scale), pivotY * (1 - scale)};
    }
    bool operator==(const IvuLayerTransform&) const = default;
};

// One looping keyframe track: three values at times 0, 0.5 and 1 of the
// period, each half eased by `IvuPellumMotion` ease, repeated forever.
template <typename Value>
struct IvuLoopTrack {
    std::string keyPath;
    std::array<Value, 3> values{};
    double seconds = 1;
    bool operator==(const IvuLoopTrack&) const = default;
};

using IvuScalarLoop = IvuLoopTrack<double>;
using IvuTransformLoop = IvuLoopTrack<IvuLayerTransform>;

// Loops of one period played together.
struct IvuLoopGroup {
    double seconds = 1;
    std::vector<IvuScalarLoop> tracks;
    const IvuScalarLoop* track(const std::string& keyPath) const;
    bool operator==(const IvuLoopGroup&) const = default;
};

// The looping layer animations of the layered face, and their value at a
// moment: the stage samples them on its paint clock.
namespace IvuPellumLayers {
IvuScalarLoop loop(const std::string& keyPath, const std::array<double, 3>& values, double seconds);
std::optional<IvuTransformLoop> bob(const IvuPellumFace& face, double size, double pivotX, double pivotY);
std::optional<IvuLoopGroup> halo(const IvuPellumFace& face);
std::optional<IvuTransformLoop> core(const IvuPellumFace& face, double pivotX, double pivotY);
std::optional<IvuLoopGroup> sheen(const IvuPellumFace& face);

// Progress through the loop at `seconds` since it was installed: the eased
// fraction between the two keyframes of the half it is in.
double valueAt(const IvuScalarLoop& loop, double seconds);
IvuLayerTransform valueAt(const IvuTransformLoop& loop, double seconds);
}  // namespace IvuPellumLayers

}  // namespace ivukit
