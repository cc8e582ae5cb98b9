#pragma once
#include <array>

namespace ivukit {

// The chat's motion constants: durations in seconds, sizes in points, curves
// as the x1, y1, x2, y2 of a cubic Bézier timing curve.
namespace IvuChatMotion {

struct Range {
    double lower = 0;
    double upper = 0;
};
using Curve = std::array<double, 4>;

inline constexpr double enterDuration = 0.3;
inline constexpr Curve enterCurve = {0.16, 1.0, 0.3, 1.0};
inline constexpr std::array<double, 5> heroStagger = {0, 0.06, 0.12, 0.18, 0.24};
inline constexpr double seedGroupStagger = 0.08;
inline constexpr double dotsPeriod = 1.1;
inline constexpr std::array<double, 3> dotsDelays = {0, 0.16, 0.32};
inline constexpr Range dotsOpacity = {0.3, 1.0};
inline constexpr double dotsLiftPx = 3;
inline constexpr Curve cxEase = {0.22, 0.7, 0.16, 1.0};
inline constexpr Range rotateInterval = {2.5, 3.5};
inline constexpr double breathePeriod = 3.2;
inline constexpr Range breatheOpacity = {0.55, 1.0};
inline constexpr double caretPeriod = 1.0;
inline constexpr Range caretOpacity = {0.25, 1.0};
inline constexpr double copyDoneSeconds = 1.2;
inline constexpr double hoverSeconds = 0.16;
inline constexpr double chipLiftPx = 1;
inline constexpr double sendPressScale = 0.94;
inline constexpr double sendHoverBrightness = 0.07;
inline constexpr double sendDisabledOpacity = 0.45;
inline constexpr double sendTransition = 0.15;

struct Activity {
    bool thinking = false;   // an answer is being worked out
    bool inFlight = false;   // an answer is still arriving
    bool revealing = false;  // an answer is still typing out
    bool operator==(const Activity&) const = default;
};

// Whether the chat needs its animation clock: never under reduce motion.
constexpr bool ticks(Activity activity, bool reduceMotion) {
    return !reduceMotion && (activity.thinking || activity.inFlight || activity.revealing);
}

}  // namespace IvuChatMotion

}  // namespace ivukit
