/*
 * The toolkit-free layout arithmetic. CrewWrapMath measures and places items in wrapped rows.
 * CrewSeatGridMath picks a column count and cell width, then sums the row heights.
 */
#include "ivukit/crewboard/kit/crew_layout_math.h"

#include <algorithm>
#include <cmath>

namespace ivukit {

CrewItemSize CrewWrapMath::measure(const std::vector<CrewItemSize>& items, std::optional<double> width,
                                   double spacing) {
    // A missing, infinite or NaN width counts as unbounded, so nothing wraps.
    const bool bounded = width && std::isfinite(*width);
    const double available = bounded ? *width : INFINITY;
    double x = 0, rows = 0, rowHeight = 0, widest = 0;
    for (const CrewItemSize& item : items) {
        // Requiring x > 0 keeps the first item on a row even when it is wider than the width.
        if (x > 0 && x + item.width > available) {
            rows += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        // x carries a trailing spacing, which is taken off again when the widest row is recorded.
        x += item.width + spacing;
        rowHeight = std::max(rowHeight, item.height);
        widest = std::max(widest, x - spacing);
    }
    // Example: widths 100 and 100 with spacing 10 and width 150 give two rows. The size is 150
    // wide and height h1 + 10 + h2.
    return {bounded ? *width : widest, rows + rowHeight};
}

std::vector<CrewItemPlace> CrewWrapMath::place(const std::vector<CrewItemSize>& items, double width, double spacing) {
    std::vector<CrewItemPlace> out;
    out.reserve(items.size());
    double x = 0, y = 0, rowHeight = 0;
    for (const CrewItemSize& item : items) {
        if (x > 0 && x + item.width > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        out.push_back({x, y});
        rowHeight = std::max(rowHeight, item.height);
        x += item.width + spacing;
    }
    return out;
}

CrewSeatGridMath::Columns CrewSeatGridMath::columns(double width) const {
    Columns out;
    if (std::isfinite(width) && width > 0) {
        // Example: width 500, minimum 240, spacing 12: floor(512 / 252) = 2 columns, and the cell
        // is (500 − 12) / 2 = 244.
        const double fit = std::floor((width + spacing) / (minimum + spacing));
        // Far beyond any screen the count is held at a large finite number.
        out.cols = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(fit, 1.0e9)));
    }
    // With no finite positive width, cols stays 1. A negative width is clamped to 0, and an
    // infinite cell is set to 0 below.
    out.cell = std::max(0.0, (width - spacing * static_cast<double>(out.cols - 1)) / static_cast<double>(out.cols));
    if (!std::isfinite(out.cell)) out.cell = 0;
    return out;
}

double CrewSeatGridMath::widthFor(std::optional<double> offered) const {
    if (!offered || !std::isfinite(*offered)) return 2 * minimum + spacing;
    return *offered;
}

std::vector<double> CrewSeatGridMath::rowHeights(const std::vector<double>& heights, std::int64_t cols) const {
    std::vector<double> rows;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // A new row starts every cols items, so cols must be at least 1.
        if (i % static_cast<std::size_t>(cols) == 0) rows.push_back(0);
        rows.back() = std::max(rows.back(), heights[i]);
    }
    return rows;
}

double CrewSeatGridMath::height(const std::vector<double>& rowHeights) const {
    if (rowHeights.empty()) return 0;
    double sum = 0;
    for (const double h : rowHeights) sum += h;
    // Adds n − 1 gaps between n rows.
    return sum + spacing * static_cast<double>(rowHeights.size() - 1);
}

}  // namespace ivukit
