/*
 * These tests cover three pieces. The flow layout wraps items into rows and centres each row and
 * each item within its row's height. The cubic Bézier easing is checked at its ends and midpoint.
 * The thinking phrases rotation never repeats the previous phrase.
 */
#include <gtest/gtest.h>

#include "ivukit/chat/flow/ivu_flow_rows.h"
#include "ivukit/chat/flow/ivu_thinking_phrases.h"

namespace ivukit {
namespace {

// Three 100-wide pills with a spacing of 7 need 3·100 + 2·7 = 314 to share one row, so a width of
// 313 wraps them. Two rows are 20 + 7 + 20 = 47 high. With no width everything stays on one row,
// and no items give no height.
TEST(IvuFlowRowsTest, RowsWrapAndCentre) {
    const std::vector<IvuFlowRows::Size> pills(3, {100, 20});
    EXPECT_EQ(IvuFlowRows::arrange(214, pills, 7).size(), 2U);
    EXPECT_EQ(IvuFlowRows::arrange(314, pills, 7).size(), 1U);
    EXPECT_EQ(IvuFlowRows::arrange(313, pills, 7).size(), 2U);
    EXPECT_EQ(IvuFlowRows::sizeThatFits(214, pills, 7), (IvuFlowRows::Size{214, 47}));
    EXPECT_EQ(IvuFlowRows::sizeThatFits(std::nullopt, pills, 7), (IvuFlowRows::Size{314, 20}));
    EXPECT_EQ(IvuFlowRows::sizeThatFits(std::nullopt, {}, 7), (IvuFlowRows::Size{0, 0}));
    EXPECT_EQ(IvuFlowRows::sizeThatFits(50, {}, 7).height, 0);

    // Two in the first row, centred; the third alone, centred; a shorter item
    // centred in its row's height.
    const auto placed = IvuFlowRows::place(10, 5, 214, {{100, 20}, {100, 10}, {100, 20}}, 7);
    EXPECT_EQ(placed[0], (IvuFlowRows::Placement{10 + 3.5, 5}));
    EXPECT_EQ(placed[1], (IvuFlowRows::Placement{10 + 3.5 + 107, 10}));
    EXPECT_EQ(placed[2], (IvuFlowRows::Placement{10 + 57, 32}));

    // An item wider than the width stands alone and overflows, centred.
    const auto wide = IvuFlowRows::place(0, 0, 100, {{40, 10}, {160, 10}}, 5);
    EXPECT_EQ(wide[1], (IvuFlowRows::Placement{-30, 15}));
}

// Whatever the control points, the curve starts at 0 and ends at 1. With points (0,0) and (1,1) it
// is the identity, and the ease points lift the midpoint above 0.5.
TEST(IvuFlowRowsTest, CubicBezierEnds) {
    const double ease[4] = {0.22, 0.7, 0.16, 1.0};
    EXPECT_NEAR(IvuCubicBezier::value(ease, 0), 0, 1e-5);
    EXPECT_NEAR(IvuCubicBezier::value(ease, 1), 1, 1e-5);
    const double linear[4] = {0, 0, 1, 1};
    EXPECT_NEAR(IvuCubicBezier::value(linear, 0.5), 0.5, 1e-5);
    EXPECT_GT(IvuCubicBezier::value(ease, 0.5), 0.5);
}

// The second argument is a fraction that picks among the phrases other than the previous one.
// After the first phrase, 0 gives the second and 0.999 gives the last. Out-of-range values land on
// the ends: 5 after the last phrase gives the seventh, and −1 with no previous phrase gives the
// first.
TEST(IvuThinkingPhrasesTest, NeverTheSameTwice) {
    const auto all = IvuThinkingPhrases::all();
    ASSERT_EQ(all.size(), 8U);
    EXPECT_NE(all[0].find("reading"), std::string::npos);
    EXPECT_EQ(IvuThinkingPhrases::next(std::nullopt, 0), all[0]);
    EXPECT_EQ(IvuThinkingPhrases::next(all[0], 0), all[1]);
    EXPECT_EQ(IvuThinkingPhrases::next(all[0], 0.999), all[7]);
    EXPECT_EQ(IvuThinkingPhrases::next(all[7], 5), all[6]);
    EXPECT_EQ(IvuThinkingPhrases::next(std::nullopt, -1), all[0]);
}

}  // namespace
}  // namespace ivukit
