#pragma once
#include <functional>
#include <optional>

#include "ivukit/orb/placement/ivu_orb_geometry.h"

namespace ivukit {

// The roaming orb's drift. x is the disc's left edge from the visible
// frame's left; y is the disc's top edge measured downward from the visible
// frame's top. Speeds are points per second, vy positive downward.
struct IvuOrbRoam {
    static constexpr double hz = 30;
    // Points of pointer travel that turn a press into a drag.
    static constexpr double dragThreshold = 6;
    // The longest step taken at once, whatever time passed.
    static constexpr double maxStep = 0.08;

    struct Bounds {
        double minX = 0;
        double maxX = 0;
        double minY = 0;
        double maxY = 0;
        bool operator==(const Bounds&) const = default;
    };

    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double steer = 0;
    bool initialized = false;

    // The disc keeps m + 14 from the sides; its top stays 34% of the height
    // below the top and its bottom 30 + m above the bottom.
    static Bounds bounds(double width, double height, double orb);

    // From where the orb is when that point is finite, else the bottom-right
    // of the area; then drifting up and to the left, a heading drawn at once.
    void seed(const std::optional<IvuPoint>& from, const Bounds& bounds);
    // Rests at the bottom-right of the area; speeds untouched.
    void park(const Bounds& bounds);
    // `random` yields numbers in [0, 1); three draws per new heading.
    void step(double elapsed, const Bounds& bounds, const std::function<double()>& random);

    bool operator==(const IvuOrbRoam&) const = default;
};

}  // namespace ivukit
