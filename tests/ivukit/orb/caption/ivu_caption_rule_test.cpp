#include <gtest/gtest.h>

#include "ivukit/orb/caption/ivu_caption_rule.h"

namespace ivukit {
namespace {

TEST(IvuCaptionPlacement, FacesTheMiddleByQuadrantAndStaysInside) {
    const IvuRect visible{0, 0, 1000, 800};
    const IvuSize card{340, 120};
    struct Row {
        const char* name;
        IvuRect orb;
        IvuRect expected;
    };
    const Row rows[] = {
        // Lower left: above, left edges aligned.
        {"lower left", {100, 50, 233, 243}, {100, 50 + 243 + 12, 340, 120}},
        // Lower right: above, right edges aligned.
        {"lower right", {700, 50, 233, 243}, {700 + 233 - 340, 305, 340, 120}},
        // Upper left: below.
        {"upper left", {100, 500, 233, 243}, {100, 500 - 12 - 120, 340, 120}},
        // Exactly on the middle counts as the left and upper half.
        {"middle", {500 - 116.5, 400 - 121.5, 233, 243}, {500 - 116.5, 400 - 121.5 - 12 - 120, 340, 120}},
        // Pulled back inside the left and top edges.
        {"off the left", {-50, 50, 233, 243}, {0, 305, 340, 120}},
        {"near the top", {100, 300, 233, 243}, {100, 300 - 12 - 120, 340, 120}},
        {"upper beyond the top", {100, 700, 233, 243}, {100, 568, 340, 120}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IvuCaptionPlacement::frame(card, row.orb, visible), row.expected);
    }
    // Wider than the frame: the maximum clamp wins, the left edge lies outside.
    const auto wide = IvuCaptionPlacement::frame({400, 120}, {10, 10, 100, 100}, {0, 0, 300, 800});
    EXPECT_EQ(wide.x, 300 - 400);
}

TEST(IvuCaptionRule, ShowsWhileSpeakingAndStrictlyWithinTheLinger) {
    const std::optional<std::string> line = "Three reviews came in";
    EXPECT_TRUE(IvuCaptionRule::shows(true, true, line, std::nullopt, 0));
    EXPECT_FALSE(IvuCaptionRule::shows(false, true, line, std::nullopt, 0));
    EXPECT_FALSE(IvuCaptionRule::shows(true, true, std::nullopt, std::nullopt, 0));
    EXPECT_FALSE(IvuCaptionRule::shows(true, true, std::string(" \n\t "), std::nullopt, 0));
    EXPECT_TRUE(IvuCaptionRule::shows(true, false, line, 10.0, 13.999));
    EXPECT_FALSE(IvuCaptionRule::shows(true, false, line, 10.0, 14.0));
    EXPECT_FALSE(IvuCaptionRule::shows(true, false, line, std::nullopt, 10));
}

TEST(IvuCaptionTracker, LingersFourSecondsThenTheRecheckHides) {
    IvuCaptionTracker tracker;
    EXPECT_EQ(tracker.update("First", true, true, 0).show, "First");
    // An empty line keeps the last one; a blank one replaces it but never shows.
    EXPECT_EQ(tracker.update("", true, true, 1).show, "First");
    const auto stopped = tracker.update(std::nullopt, false, true, 2);
    EXPECT_EQ(stopped.show, "First");
    ASSERT_TRUE(stopped.recheckAfter);
    EXPECT_DOUBLE_EQ(*stopped.recheckAfter, 4.05);
    // One re-check outstanding at a time.
    EXPECT_EQ(tracker.update(std::nullopt, false, true, 3).recheckAfter, std::nullopt);
    tracker.recheckRan();
    EXPECT_EQ(tracker.update(std::nullopt, false, true, 6.05).show, std::nullopt);

    IvuCaptionTracker blank;
    blank.update("  \n", true, true, 0);
    EXPECT_EQ(blank.lastLine(), "  \n");
    EXPECT_EQ(blank.update("  \n", true, true, 0).show, std::nullopt);

    // The orb going away cuts the linger short for good.
    IvuCaptionTracker away;
    away.update("Hello", true, true, 0);
    away.update(std::nullopt, false, true, 1);
    EXPECT_EQ(away.update(std::nullopt, false, false, 1.5).show, std::nullopt);
    EXPECT_EQ(away.update(std::nullopt, false, true, 2).show, std::nullopt);
    // Speaking again during a linger shows the new line.
    away.update("Again", true, true, 3);
    EXPECT_EQ(away.update(std::nullopt, false, true, 4).show, "Again");
}

}  // namespace
}  // namespace ivukit
