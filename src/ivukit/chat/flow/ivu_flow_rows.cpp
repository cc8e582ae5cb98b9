/*
 * Works out a centred, wrapping flow from item sizes: arrange splits item indices into rows, and
 * both sizeThatFits and place start from those rows. IvuCubicBezier is a separate timing-curve
 * solver that the chat's dot wave calls.
 */
#include "ivukit/chat/flow/ivu_flow_rows.h"

#include <algorithm>
#include <limits>

namespace ivukit {

std::vector<IvuFlowRows::Row> IvuFlowRows::arrange(double width, const std::vector<Size>& items, double spacing) {
    // Starting with one empty row lets the first item, and any item wider than `width`, be taken
    // without a wrap test; empty rows are erased at the end, so no items give no rows.
    std::vector<Row> rows(1);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const auto& item = items[static_cast<std::size_t>(i)];
        Row& row = rows.back();
        // Width 100, spacing 10, widths 40, 40, 40: the row grows to 40, then 90, and the third
        // would make 140, so it opens a new row. The `continue` keeps `row` from being used after
        // push_back may have moved it.
        if (!row.items.empty() && row.width + spacing + item.width > width) {
            rows.push_back({{i}, item.width, item.height});
            continue;
        }
        row.width = row.items.empty() ? item.width : row.width + spacing + item.width;
        row.height = std::max(row.height, item.height);
        row.items.push_back(i);
    }
    std::erase_if(rows, [](const Row& row) { return row.items.empty(); });
    return rows;
}

IvuFlowRows::Size IvuFlowRows::sizeThatFits(std::optional<double> width, const std::vector<Size>& items,
                                            double spacing) {
    // No proposed width becomes infinity, so every item sits on one row.
    const auto rows = arrange(width.value_or(std::numeric_limits<double>::infinity()), items, spacing);
    Size size;
    for (const auto& row : rows) {
        size.width = std::max(size.width, row.width);
        size.height += row.height;
    }
    if (!rows.empty()) size.height += spacing * static_cast<double>(rows.size() - 1);
    if (width) size.width = *width;
    return size;
}

std::vector<IvuFlowRows::Placement> IvuFlowRows::place(double x, double y, double width, const std::vector<Size>& items,
                                                       double spacing) {
    std::vector<Placement> out(items.size());
    for (const auto& row : arrange(width, items, spacing)) {
        // `at` then advances by each item's width plus spacing, the same sum arrange used for the
        // row's width.
        double at = x + (width - row.width) / 2;
        for (const int i : row.items) {
            const auto& item = items[static_cast<std::size_t>(i)];
            out[static_cast<std::size_t>(i)] = {at, y + (row.height - item.height) / 2};
            at += item.width + spacing;
        }
        y += row.height + spacing;
    }
    return out;
}

double IvuCubicBezier::value(const double (&points)[4], double x) {
    double lo = 0;
    double hi = 1;
    double t = 0;
    // Bisection assumes x rises with t; 24 halvings leave t within 2⁻²⁴ of the solution.
    for (int round = 0; round < 24; ++round) {
        t = (lo + hi) / 2;
        const double u = 1 - t;
        // With the x1, y1, x2, y2 order, points[0] and points[2] are the x controls and points[1]
        // and points[3] the y controls.
        const double at = 3 * u * u * t * points[0] + 3 * u * t * t * points[2] + t * t * t;
        if (at < x)
            lo = t;
        else
            hi = t;
    }
    const double u = 1 - t;
    return 3 * u * u * t * points[1] + 3 * u * t * t * points[3] + t * t * t;
}

}  // namespace ivukit
