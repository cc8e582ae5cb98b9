#include "ivukit/orb/motion/ivu_bezier.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

namespace {

double bezierAxis(double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
}

}  // namespace

double IvuBezier::value(double x) const {
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // x(u) rises monotonically for control x in 0...1: bisection is enough.
    double lo = 0, hi = 1, u = x;
    for (int i = 0; i < 48; ++i) {
        u = (lo + hi) / 2;
        if (bezierAxis(x1, x2, u) < x)
            lo = u;
        else
            hi = u;
    }
    return bezierAxis(y1, y2, u);
}

}  // namespace ivukit
