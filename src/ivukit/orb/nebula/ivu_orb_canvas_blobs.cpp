/*
 * Keeps the canvas orb's four blob settings in one static table and turns a blob's index and the
 * time into its centre, radius and opacity on a disc of radius r.
 */
#include "ivukit/orb/nebula/ivu_orb_canvas_blobs.h"

#include <cmath>
#include <numbers>

namespace ivukit::IvuOrbCanvasMaths {

const std::array<IvuCanvasBlob, 4>& blobs() {
    using Ink = IvuCanvasBlob::Ink;
    static const std::array<IvuCanvasBlob, 4> table{{
        {-0.30, -0.30, Ink::aSoft, 4.8, 7.5, false, 0.85},
        {0.30, 0.28, Ink::c, 6.2, 12, true, 0.80},
        {0.22, -0.18, Ink::a, 5.0, 15, false, 1.0},
        {-0.20, 0.30, Ink::b, 3.4, 6, false, 0.45},
    }};
    return table;
}

IvuCanvasBlobPlace place(int index, double t, double level, double cx, double cy, double r) {
    const IvuCanvasBlob& blob = blobs().at(static_cast<std::size_t>(index));
    const double tau = 2 * std::numbers::pi;
    const double swell = std::sin(tau * t / blob.morph);
    double angle = tau * t / blob.spin;
    if (blob.reverse) angle = -angle;
    IvuCanvasBlobPlace out;
    out.x = cx + r * blob.offsetX + 0.12 * r * std::cos(angle);
    out.y = cy + r * blob.offsetY + 0.12 * r * std::sin(angle);
    // The swell scales a base of 0.62 r by 0.8 to 1.0, so for r = 100 the radius runs from 49.6 to
    // 62.
    out.radius = 0.62 * r * (0.9 + 0.1 * swell);
    // Index 3 ignores its table opacity and follows level instead: level 0 gives 0.45, level 1
    // gives 0.85.
    out.opacity = index == 3 ? 0.45 + 0.4 * level : blob.opacity;
    return out;
}

}  // namespace ivukit::IvuOrbCanvasMaths
