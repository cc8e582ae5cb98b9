#pragma once

namespace ivukit {

// A cubic timing curve from (0, 0) to (1, 1) through two control points.
struct IvuBezier {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    // The curve's progress at time fraction `x` in 0...1 (held there).
    double value(double x) const;
    bool operator==(const IvuBezier&) const = default;
};

namespace IvuCurves {
inline constexpr IvuBezier ease{0.2, 0.7, 0.2, 1.0};
inline constexpr IvuBezier cxEase{0.22, 0.7, 0.16, 1.0};
inline constexpr IvuBezier easeInOut{0.42, 0, 0.58, 1};
}  // namespace IvuCurves

}  // namespace ivukit
