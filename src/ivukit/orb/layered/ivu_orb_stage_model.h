#pragma once
#include <vector>

#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "ivukit/orb/motion/ivu_nebula_palette.h"
#include "ivukit/orb/motion/ivu_pellum_style.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "qevkit/review/seats/honest_state.h"

namespace ivukit {

// What the layered stage shows: the face's loops, the disc's size, the
// halo's dim, the launcher shadow and the press.
struct IvuOrbStageModel {
    IvuPellumFace face = IvuPellumFace::still();
    double size = 90;
    double haloDim = 1;
    bool launcher = false;
    bool pressed = false;
    bool operator==(const IvuOrbStageModel&) const = default;
};

// The core in the middle of the stage: the live shader, one still frame,
// or the canvas orb when the shader engine is absent.
struct IvuOrbNebulaContent {
    enum class Kind { live, still, fallback };
    Kind kind = Kind::fallback;
    IvuNebulaPlan plan;
    IvuNebulaPalette palette;
    static IvuOrbNebulaContent fallback() { return {}; }
    bool operator==(const IvuOrbNebulaContent&) const = default;
};

// The two groups of the layered stage, bottom first.
enum class IvuOrbLayer { halo, nebula };
inline constexpr IvuOrbLayer ivuPellumPaintOrder[] = {IvuOrbLayer::halo, IvuOrbLayer::nebula};

struct IvuRadialGradient {
    std::vector<IvuInkColor> colors;
    std::vector<double> locations;
    double radius = 0;  // in units of the layer's side, from its centre
};

namespace IvuOrbGeometry {
// The nebula core's drawn diameter for an orb size and a palette's framing.
double coreDiameter(double size, double fit);
// A radial gradient from the layer's centre to its corners.
IvuRadialGradient farthestCorner(const std::vector<IvuGradientStop>& stops);
}  // namespace IvuOrbGeometry

// A glow's shadow at a swing `amount` in 0...1 between its low and high.
struct IvuGlowShadow {
    double radius = 0;
    double opacity = 0;
    bool operator==(const IvuGlowShadow&) const = default;
};
IvuGlowShadow glowShadow(const IvuGlow& glow, double size, double amount);
// The peak of a glow's loop for a face's amplitude (held at 0 below, full
// at 1 and above).
IvuGlowShadow glowPeak(const IvuGlow& glow, double size, double amplitude);

// The second face's whole look from the orb view's inputs.
struct IvuPellumOrbPlan {
    IvuOrbStageModel model;
    IvuOrbNebulaContent content;
    IvuNebulaPlan plan;

    static IvuPellumOrbPlan make(const IvuVoiceState& voice, qevkit::HonestState::Kind state, double size,
                                 bool reduceMotion, bool launcher, bool pressed, bool engineAvailable);
    // The stage is this many times the orb's size on a side; the halo and
    // glows fall in the overflow.
    static constexpr double stageScale = 2.3;
};

}  // namespace ivukit
