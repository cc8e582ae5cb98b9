/*
 * Moves the live nebula's clocks forward one frame at a time and pins them for still plans; it
 * also sizes the drawable. `advance` is meant to be called once per live frame with a rising
 * `now`, and it keeps `last` to measure the step. `settle` is the still-plan counterpart, and both
 * do nothing for the other kind of plan.
 */
#include "ivukit/orb/nebula/ivu_nebula_clock.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

double IvuNebulaClock::step(double now, double last, int tickerFPS) {
    // The cap is 1.5 frame intervals but never under 0.05 s. At 30 or 60 fps it is 0.05 s, at 10
    // fps it is 0.15 s, and a rate of 0 or below counts as 1 fps (1.5 s).
    const double dtMax = std::max(1.5 / std::max(tickerFPS, 1), 0.05);
    if (last > 0) return std::min(now - last, dtMax);
    return std::min(dtMax, 0.016);
}

void IvuNebulaClock::advance(double now, const IvuNebulaPlan& plan, const IvuNebulaPalette& palette, int tickerFPS) {
    if (!plan.runsFrames()) return;
    const double dt = step(now, last, tickerFPS);
    last = now;
    // The simulation clock runs at the plan's time scale times the palette's drift scale, while
    // the hue clock ignores the time scale.
    tSim += plan.timeScale * dt * palette.driftScale;
    hueT += dt * palette.driftScale * palette.hueSpeed * palette.hueQuicken;
    // Eases the amplitude towards the plan's target with a 0.55 s time constant; a 0.05 s step
    // closes about 8.7% of the gap.
    animMotion += (1 - std::exp(-dt / 0.55)) * (plan.motion - animMotion);
}

void IvuNebulaClock::settle(const IvuNebulaPlan& plan) {
    if (plan.runsFrames()) return;
    tSim = plan.time;
    animMotion = plan.motion;
}

int nebulaDrawablePixels(double points, double scale, const IvuNebulaPlan& plan) {
    // For example, 100 points at scale 2 gives a live drawable of round(100 x 1.275) = 128 pixels,
    // and a still one of 200 pixels.
    const double e = plan.runsFrames() ? std::min(scale, 1.5) * 0.85 : scale;
    return std::max(1, static_cast<int>(std::round(points * e)));
}

}  // namespace ivukit
