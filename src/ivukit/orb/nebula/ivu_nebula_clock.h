#pragma once
#include "ivukit/orb/motion/ivu_motion_budget.h"
#include "ivukit/orb/motion/ivu_nebula_palette.h"

namespace ivukit {

// The live nebula's clocks: the simulation time, the hue gradient's own
// clock and the eased motion amplitude, advanced once per live frame.
struct IvuNebulaClock {
    double tSim = IvuMotionBudget::stillTime;
    double hueT = 0;
    double last = 0;  // seconds of the previous live frame; 0: none yet
    double animMotion = 0;

    // A live frame at `now` seconds for a ticker at `tickerFPS`: a late frame
    // never moves the nebula by more than 1.5 frame intervals (at least
    // 0.05 s), and the first frame after a start by at most 0.016 s.
    void advance(double now, const IvuNebulaPlan& plan, const IvuNebulaPalette& palette, int tickerFPS);
    // A still plan sets its time and amplitude.
    void settle(const IvuNebulaPlan& plan);
    // The step `advance` takes.
    static double step(double now, double last, int tickerFPS);
};

// Pixels of a live or still drawable for a side of `points`: live frames
// render at 0.85 x min(scale, 1.5), stills at the full scale; never below 1.
int nebulaDrawablePixels(double points, double scale, const IvuNebulaPlan& plan);

}  // namespace ivukit
