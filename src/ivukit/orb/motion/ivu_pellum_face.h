#pragma once
#include <optional>

#include "ivukit/voice/vocabulary/ivu_voice_state.h"

namespace ivukit {

// The layered face's timing and sizes (seconds, points, fractions).
namespace IvuPellumMotion {
inline constexpr int frameRateMin = 10;
inline constexpr int frameRateMax = 30;
inline constexpr double bobSeconds = 5.5;
inline constexpr double bobSecondsCompact = 7.5;
inline constexpr double compactMaxSize = 48;
inline constexpr double bobLift = 0.09;
inline constexpr double bobScale = 1.02;
inline constexpr double haloOpacityLow = 0.62;
inline constexpr double haloOpacityHigh = 1.0;
inline constexpr double haloScaleLow = 0.9;
inline constexpr double haloScaleHigh = 1.18;
inline constexpr double haloRestOpacity = 0.75;
inline constexpr double haloSecondsIdle = 2.8;
inline constexpr double haloSecondsThinking = 1.2;
inline constexpr double haloSecondsSpeaking = 0.9;
inline constexpr double coreScaleHigh = 1.06;
inline constexpr double coreSecondsIdle = 2.4;
inline constexpr double coreSecondsThinking = 1.0;
inline constexpr double coreSecondsListening = 0.75;
inline constexpr double sheenSeconds = 3.5;
inline constexpr double speakingMoteRatio = 30.0 / 11.0;
inline constexpr double activeHueRatio = 26.0 / 9.0;
inline constexpr double stillMotion = 0.32;
inline constexpr double pressScale = 0.94;
inline constexpr double pressSeconds = 0.28;
}  // namespace IvuPellumMotion

// Which parts of the layered orb loop and how fast; an absent period means
// that part rests.
struct IvuPellumFace {
    enum class Tint { base, speaking, listening };

    std::optional<double> bob;
    std::optional<double> halo;
    Tint tint = Tint::base;
    std::optional<double> core;
    std::optional<double> coreLevel;  // speaking: the core follows the level
    std::optional<double> sheen;
    double amplitude = 0;

    static IvuPellumFace still() { return {}; }
    bool hasLoops() const { return bob || halo || core || sheen; }
    // What the looping animations depend on: a level change never rebuilds them.
    IvuPellumFace loops() const {
        IvuPellumFace face = *this;
        face.coreLevel.reset();
        return face;
    }
    static IvuPellumFace plan(const IvuVoiceState& voice, bool reduceMotion, double size, float life);
    bool operator==(const IvuPellumFace&) const = default;
};

}  // namespace ivukit
