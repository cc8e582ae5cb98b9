/*
 * Tests the crew board's layout arithmetic: wrapping items into lines within a width, and sizing a
 * grid of seat cards whose column count follows the available width.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ivukit/crewboard/kit/crew_layout_math.h"

namespace ivukit {
namespace {

TEST(CrewWrapMath, BreaksLinesWhereTheWidthRunsOut) {
    const std::vector<CrewItemSize> three = {{30, 10}, {30, 14}, {30, 8}};
    struct Case {
        const char* name;
        std::vector<CrewItemSize> items;
        std::optional<double> width;
        CrewItemSize size;
        std::vector<CrewItemPlace> places;  // checked when the width is given
    };
    // With spacing 4 and items 30 wide, one line is 30+4+30+4+30 = 98 wide and 14 tall, as tall as
    // the tallest item. At width 64 two items fit exactly and the third wraps to y = 14+4 = 18,
    // for a height of 26. A first item wider than the width stays on the first line, and the
    // reported width is the given 50.
    const Case cases[] = {
        {"nothing, finite width", {}, 100.0, {100, 0}, {}},
        {"nothing, no width", {}, std::nullopt, {0, 0}, {}},
        {"no width: one line", three, std::nullopt, {98, 14}, {}},
        {"exact fit stays", three, 64.0, {64, 14 + 4 + 8}, {{0, 0}, {34, 0}, {0, 18}}},
        {"a wide first item never wraps", {{200, 10}, {10, 10}}, 50.0, {50, 24}, {{0, 0}, {0, 14}}},
        {"unbounded width", three, INFINITY, {98, 14}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrewWrapMath::measure(c.items, c.width, 4), c.size) << c.name;
        if (!c.places.empty()) {
            EXPECT_EQ(CrewWrapMath::place(c.items, *c.width, 4), c.places) << c.name;
        }
    }
}

TEST(CrewSeatGridMath, ColumnsFollowTheWidth) {
    const CrewSeatGridMath grid{240, 12};
    struct Case {
        double width;
        std::int64_t cols;
        double cell;
    };
    // Cells are 240 wide with 12 spacing, so two columns need 240*2+12 = 492. Below that, one
    // column takes the full width, and a zero, negative or NaN width gives one column with a cell
    // of 0.
    const Case cases[] = {{491.9, 1, 491.9}, {492, 2, 240}, {744, 3, 240}, {996, 4, 240},
                          {0, 1, 0},         {-5, 1, 0},    {NAN, 1, 0}};
    for (const Case& c : cases) {
        const auto columns = grid.columns(c.width);
        EXPECT_EQ(columns.cols, c.cols) << c.width;
        EXPECT_DOUBLE_EQ(columns.cell, c.cell) << c.width;
    }
    // Without a finite width, the grid asks for the width of two columns, 492.
    EXPECT_EQ(grid.widthFor(std::nullopt), 492);
    EXPECT_EQ(grid.widthFor(INFINITY), 492);
    // Seven heights in rows of three give max(10,30,20) = 30, max(5,5,5) = 5 and 40. The height
    // adds two gaps, 2*12 = 24, and is 0 with no rows.
    const auto rows = grid.rowHeights({10, 30, 20, 5, 5, 5, 40}, 3);
    EXPECT_EQ(rows, (std::vector<double>{30, 5, 40}));
    EXPECT_EQ(grid.height(rows), 30 + 5 + 40 + 24);
    EXPECT_EQ(grid.height({}), 0);
}

}  // namespace
}  // namespace ivukit
