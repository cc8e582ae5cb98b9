#pragma once
#include <string>

#include "ivukit/orb/art/ivu_council_mark.h"

namespace ivukit {

// What the council stage shows: the mark at a size and theme, dimmed by the
// review state, following the voice level, pressed or not.
struct IvuCouncilStageModel {
    double size = 90;
    IvuCouncilMark::Theme theme = IvuCouncilMark::Theme::dark;
    double dim = 1;
    double level = 0;
    bool reduceMotion = false;
    bool pressed = false;

    // One flattened image: small orbs and reduced motion.
    bool isStill() const;
    // The still image's halo opacity before the dim.
    double stillHaloOpacity() const;
    // The loops run only on screen, with motion, above the still size.
    bool wantsLoops(bool onScreen) const { return onScreen && !isStill(); }
    // Equal keys: nothing to repaint.
    std::string paintKey(int pixels) const;

    bool operator==(const IvuCouncilStageModel&) const = default;
};

namespace IvuCouncilMotion {
inline constexpr double smallAtOrBelow = 240;
inline constexpr double breatheSeconds = 5.6;
inline constexpr double breatheScale = 1.07;
inline constexpr double haloSeconds = 5.6;
inline constexpr double haloOpacityLow = 0.42;
inline constexpr double haloOpacityHigh = 0.62;
inline constexpr double haloScaleHigh = 1.14;
inline double arcsPeriod(double size) { return size > smallAtOrBelow ? 48 : 80; }
inline double orbPeriod(double size) { return size > smallAtOrBelow ? 32 : 54; }
}  // namespace IvuCouncilMotion

// The stage's layers at one moment of its loops.
struct IvuCouncilFrame {
    double arcsTurn = 0;  // radians, clockwise on screen
    double orbTurn = 0;   // radians, clockwise on screen (negative: the other way)
    double breathScale = 1;
    double haloOpacity = 0;
    double haloScale = 1;
    double voiceGlowOpacity = 0;
    double voiceGlowScale = 1;
    double lightOpacity = 0.7;

    // `seconds` since the loops were installed; without loops the layers rest.
    static IvuCouncilFrame at(const IvuCouncilStageModel& model, double seconds, bool loops);
};

// Three keyframes a, b, a over `period`, eased in and out on both halves.
double ivuCouncilKeyframe(double a, double b, double period, double seconds);

}  // namespace ivukit
