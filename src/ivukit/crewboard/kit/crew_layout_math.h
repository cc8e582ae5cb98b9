#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace ivukit {

// The arithmetic of the board's two layouts, in points, apart from any
// toolkit so it can be checked by itself.

struct CrewItemSize {
    double width = 0;
    double height = 0;
    bool operator==(const CrewItemSize&) const = default;
};

struct CrewItemPlace {
    double x = 0;
    double y = 0;
    bool operator==(const CrewItemPlace&) const = default;
};

// Items left to right at their own size, a new line where the next would
// pass the width; an item wider than the whole width gets a line of its own
// and overflows it. None for the width means unbounded.
namespace CrewWrapMath {
CrewItemSize measure(const std::vector<CrewItemSize>& items, std::optional<double> width, double spacing);
// Top-left corners relative to the bounds' top-left corner.
std::vector<CrewItemPlace> place(const std::vector<CrewItemSize>& items, double width, double spacing);
}  // namespace CrewWrapMath

// Equal columns at least `minimum` wide; rows as tall as their tallest cell.
struct CrewSeatGridMath {
    double minimum = 240;
    double spacing = 12;

    struct Columns {
        std::int64_t cols = 1;
        double cell = 0;
        bool operator==(const Columns&) const = default;
    };
    Columns columns(double width) const;
    // The width taken when none (or no finite one) is offered.
    double widthFor(std::optional<double> offered) const;
    // The row heights for items whose heights at the cell width are given.
    std::vector<double> rowHeights(const std::vector<double>& heights, std::int64_t cols) const;
    double height(const std::vector<double>& rowHeights) const;
};

}  // namespace ivukit
