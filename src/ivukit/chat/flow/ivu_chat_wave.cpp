/*
 * Turns wall-clock seconds into the chat's pulse values, reading periods, ranges and the easing
 * curve from IvuChatMotion. Each function depends only on its arguments, so rows that share one
 * `t` from seconds pulse together.
 */
#include "ivukit/chat/flow/ivu_chat_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "ivukit/chat/flow/ivu_flow_rows.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukit::IvuChatWave {

namespace {

constexpr std::int64_t kReferenceEpochSeconds = 978307200;  // 2001-01-01T00:00:00Z

}  // namespace

double seconds(std::chrono::system_clock::time_point at) {
    // Shifts from the clock's epoch to the reference instant before converting to fractional
    // seconds.
    const auto since = at.time_since_epoch() - std::chrono::seconds(kReferenceEpochSeconds);
    return std::chrono::duration<double>(since).count();
}

double caretOpacity(double t) {
    constexpr auto range = IvuChatMotion::caretOpacity;
    // The cosine starts at 1, so the caret is fully opaque at each whole period; at t = 0.5 it is
    // cos(π) = −1, wave 0, opacity 0.25.
    const double wave = (std::cos(2 * std::numbers::pi * t / IvuChatMotion::caretPeriod) + 1) / 2;
    return range.lower + (range.upper - range.lower) * wave;
}

double dotLift(int index, double t, bool reduceMotion) {
    if (reduceMotion) return 0.5;
    constexpr double period = IvuChatMotion::dotsPeriod;
    const double delay = IvuChatMotion::dotsDelays[static_cast<std::size_t>(std::clamp(index, 0, 2))];
    // fmod keeps the sign of t − delay, so the second fmod lifts a negative remainder into [0,
    // period).
    const double r = std::fmod(std::fmod(t - delay, period) + period, period);
    const double p = r / period;
    const double ease[4] = {IvuChatMotion::cxEase[0], IvuChatMotion::cxEase[1], IvuChatMotion::cxEase[2],
                            IvuChatMotion::cxEase[3]};
    // The first half of the period rises along the eased curve; the second half mirrors it back
    // down.
    return p < 0.5 ? IvuCubicBezier::value(ease, 2 * p) : 1 - IvuCubicBezier::value(ease, 2 * p - 1);
}

double breathOpacity(double t) {
    constexpr auto range = IvuChatMotion::breatheOpacity;
    // 1 − cos starts at 0, so the breath is faintest on each period boundary and peaks halfway, at
    // 1.6 s.
    const double b = (1 - std::cos(2 * std::numbers::pi * t / IvuChatMotion::breathePeriod)) / 2;
    return range.lower + (range.upper - range.lower) * b;
}

}  // namespace ivukit::IvuChatWave
