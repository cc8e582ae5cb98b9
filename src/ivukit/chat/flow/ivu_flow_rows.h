#pragma once
#include <optional>
#include <vector>

namespace ivukit {

// The arithmetic of a centred flow: items wrap into rows no wider than the
// width (an item wider than it stands alone), each row centred, each item
// centred in its row's height. `spacing` is both the gap between items and
// between rows. The widget layout measures and places; this decides.
namespace IvuFlowRows {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};
struct Row {
    std::vector<int> items;
    double width = 0;
    double height = 0;
    bool operator==(const Row&) const = default;
};
struct Placement {
    double x = 0;
    double y = 0;
    bool operator==(const Placement&) const = default;
};

std::vector<Row> arrange(double width, const std::vector<Size>& items, double spacing);
// The proposed width when there is one, else the widest row; the rows'
// heights with a gap between each two.
Size sizeThatFits(std::optional<double> width, const std::vector<Size>& items, double spacing);
// Top-left corners, one per item, inside bounds starting at (x, y).
std::vector<Placement> place(double x, double y, double width, const std::vector<Size>& items, double spacing);

}  // namespace IvuFlowRows

// The y of a cubic timing curve from (0, 0) to (1, 1) at `x`, solved by 24
// rounds of bisection; `x` is not clamped.
namespace IvuCubicBezier {
double value(const double (&points)[4], double x);
}

}  // namespace ivukit
