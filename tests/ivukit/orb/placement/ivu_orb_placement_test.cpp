/*
 * Checks the placement modes and the panel geometry: the raw value strings for stored modes and
 * sizes, the default mode and the mode after a drag, each measure derived from an orb size, and
 * the window origin for each corner. The geometry table ties the measures together. The square
 * side is the diameter plus twice the inset (82 + 2 × 53.5 = 189), the window height adds the top
 * strip, and the click radius is half the diameter.
 */
#include <gtest/gtest.h>

#include "ivukit/orb/placement/ivu_orb_placement.h"

namespace ivukit {
namespace {

TEST(IvuOrbPlacement, RawValuesRoundTripAndOnlyTheStoredWordsDecode) {
    // Decoding accepts only the exact stored words. Case and trailing spaces matter, and a mode's
    // own name, such as bottomRight, is not a stored word.
    for (const auto mode : IvuOrbPlacements::allCases)
        EXPECT_EQ(IvuOrbPlacements::fromRawValue(IvuOrbPlacements::rawValue(mode)), mode);
    EXPECT_EQ(IvuOrbPlacements::fromRawValue("br"), IvuOrbPlacement::bottomRight);
    for (const char* text : {"bottomRight", "BR", "", "Roam", "free "})
        EXPECT_EQ(IvuOrbPlacements::fromRawValue(text), std::nullopt) << text;
    EXPECT_EQ(IvuOrbPlacements::defaultMode, IvuOrbPlacement::free);
    // A drag leaves the orb in free placement whatever its mode was.
    for (const auto mode : IvuOrbPlacements::allCases)
        EXPECT_EQ(IvuOrbPlacements::afterDrag(mode), IvuOrbPlacement::free);
    EXPECT_EQ(IvuOrbSizes::fromRawValue("large"), IvuOrbSize::large);
    EXPECT_EQ(IvuOrbSizes::fromRawValue("Large"), std::nullopt);
}

TEST(IvuOrbPanelGeometry, EveryMeasureFollowsFromTheSize) {
    struct Row {
        IvuOrbSize size;
        double d, s, e, height, inset, click, chip, facePad, margin;
    };
    const Row rows[] = {
        {IvuOrbSize::small, 82, 189, 8, 197, 53.5, 41, 9, 61.5, 19},
        {IvuOrbSize::medium, 101, 233, 10, 243, 66, 50.5, 10, 76, 23},
        {IvuOrbSize::large, 126, 290, 12, 302, 82, 63, 11.5, 94, 28},
    };
    for (const auto& row : rows) {
        const IvuOrbPanelGeometry g{row.size};
        SCOPED_TRACE(std::string(IvuOrbSizes::rawValue(row.size)));
        EXPECT_EQ(g.diameter(), row.d);
        EXPECT_EQ(g.squareSide(), row.s);
        EXPECT_EQ(g.topStrip(), row.e);
        EXPECT_EQ(g.windowHeight(), row.height);
        EXPECT_EQ(g.inset(), row.inset);
        EXPECT_EQ(g.clickRadius(), row.click);
        EXPECT_EQ(g.chipFontSize(), row.chip);
        EXPECT_EQ(g.faceTopPadding(), row.facePad);
        EXPECT_EQ(g.roamMargin(), row.margin);
        // The disc is inset from the panel's corner by the same amount on both axes.
        EXPECT_EQ(g.orbInPanel(), (IvuRect{row.inset, row.inset, row.d, row.d}));
    }
}

TEST(IvuOrbCorner, TheDiscKeepsTwentyTwoPointsFromBothEdges) {
    const IvuRect visible{100, 40, 1400, 900};  // max x 1500, max y 940
    const IvuOrbPanelGeometry large{IvuOrbSize::large};
    struct Row {
        IvuOrbPlacement mode;
        IvuPoint disc;
    };
    // Each expected disc origin keeps 22 points from the two nearest edges for the 126-point large
    // disc. The window origin is that point minus the 82-point inset.
    const Row rows[] = {
        {IvuOrbPlacement::bottomRight, {1500 - 22 - 126, 40 + 22}},
        {IvuOrbPlacement::bottomLeft, {100 + 22, 40 + 22}},
        {IvuOrbPlacement::topRight, {1500 - 22 - 126, 940 - 22 - 126}},
        {IvuOrbPlacement::topLeft, {100 + 22, 940 - 22 - 126}},
        // Not a corner: treated as bottom-left.
        {IvuOrbPlacement::roam, {100 + 22, 40 + 22}},
        {IvuOrbPlacement::free, {100 + 22, 40 + 22}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(IvuOrbPlacements::rawValue(row.mode)));
        EXPECT_EQ(cornerOrigin(row.mode, visible, large), (IvuPoint{row.disc.x - 82, row.disc.y - 82}));
    }
    // The transparent window reaches past the right edge; the disc does not.
    const auto origin = cornerOrigin(IvuOrbPlacement::bottomRight, visible, large);
    EXPECT_GT(origin.x + large.squareSide(), visible.maxX());
    EXPECT_EQ(origin.x, 1500 - 22 - 126 - 82);
}

}  // namespace
}  // namespace ivukit
