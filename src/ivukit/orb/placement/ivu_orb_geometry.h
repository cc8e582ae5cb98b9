#pragma once

namespace ivukit {

// Screen maths in points with y pointing up (origin at the bottom-left of
// the primary screen); the views flip once at the edge.
struct IvuPoint {
    double x = 0;
    double y = 0;
    bool operator==(const IvuPoint&) const = default;
};

struct IvuSize {
    double width = 0;
    double height = 0;
    bool operator==(const IvuSize&) const = default;
};

struct IvuRect {
    double x = 0;  // minimum x
    double y = 0;  // minimum y
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const IvuRect&) const = default;
};

}  // namespace ivukit
