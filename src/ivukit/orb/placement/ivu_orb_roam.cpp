/*
 * Computes the roaming orb's allowed area and advances its drift with random changes of heading.
 * seed or park sets the position inside a Bounds, and step then moves it by each tick's elapsed
 * time, bouncing off the edges.
 */
#include "ivukit/orb/placement/ivu_orb_roam.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ivukit {

IvuOrbRoam::Bounds IvuOrbRoam::bounds(double width, double height, double orb) {
    const double margin = std::ceil(0.22 * orb);
    Bounds b;
    b.minX = margin + 14;
    // max keeps each range non-empty when the area is too small for the orb plus margins. Example:
    // 1440 × 900 with orb 101 gives margin 23, x in [37, 1302] and y in [306, 746].
    b.maxX = std::max(b.minX, width - orb - b.minX);
    b.minY = 0.34 * height;
    b.maxY = std::max(b.minY, height - orb - 30 - margin);
    return b;
}

void IvuOrbRoam::seed(const std::optional<IvuPoint>& from, const Bounds& b) {
    if (from && std::isfinite(from->x) && std::isfinite(from->y)) {
        x = std::min(std::max(from->x, b.minX), b.maxX);
        y = std::min(std::max(from->y, b.minY), b.maxY);
    } else {
        x = b.maxX;
        y = b.maxY;
    }
    vx = -8;
    vy = -6;
    // A steer of 0 makes the first step draw a heading before it moves.
    steer = 0;
    initialized = true;
}

void IvuOrbRoam::park(const Bounds& b) {
    x = b.maxX;
    y = b.maxY;
}

void IvuOrbRoam::step(double elapsed, const Bounds& b, const std::function<double()>& random) {
    // NaN fails the comparison and counts as no time.
    const double t = elapsed >= 0 ? std::min(elapsed, maxStep) : 0;
    steer -= t;
    if (steer <= 0) {
        const double speed = random() * 10 + 10;
        const double heading = random() * 2 * std::numbers::pi;
        // Moves each speed halfway towards a target of 10 to 20 points per second, e.g. vx −8
        // towards 12 becomes 2; the next heading comes after 3 to 6 seconds of steps.
        vx += (std::cos(heading) * speed - vx) * 0.5;
        vy += (std::sin(heading) * speed - vy) * 0.5;
        steer = random() * 3 + 3;
    }
    x += vx * t;
    y += vy * t;
    if (x < b.minX) {
        x = b.minX;
        // Clamping the position and forcing the sign of the speed reflects the orb off the edge,
        // even when a step overshoots it by a wide margin.
        vx = std::abs(vx);
    } else if (x > b.maxX) {
        x = b.maxX;
        vx = -std::abs(vx);
    }
    if (y < b.minY) {
        y = b.minY;
        vy = std::abs(vy);
    } else if (y > b.maxY) {
        y = b.maxY;
        vy = -std::abs(vy);
    }
}

}  // namespace ivukit
