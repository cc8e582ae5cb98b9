#include <gtest/gtest.h>

#include "ivukit/orb/panel/ivu_orb_panel_rules.h"

namespace ivukit {
namespace {

namespace Rules = IvuOrbPanelRules;

TEST(OrbPanelRulesTest, TheStoredModesStartFromTheArrangementThenTheCornerThenTheLastOrigin) {
    const IvuRect main{0, 0, 1440, 875};
    const IvuSize window = IvuOrbPanelGeometry{IvuOrbSize::medium}.windowSize();  // 233 by 243
    const std::vector<IvuRect> frames{main};
    struct Row {
        const char* what;
        IvuOrbPanelPosition::Stored stored;
        IvuPoint expected;
    };
    IvuOrbPanelPosition::Stored known;
    known.byArrangement["here"] = {300, 200};
    known.last = {10, 10};
    IvuOrbPanelPosition::Stored lastOnly;
    lastOnly.last = {50, 60};
    IvuOrbPanelPosition::Stored offScreen;
    offScreen.byArrangement["here"] = {5000, -300};
    const Row rows[] = {
        {"this arrangement's origin", known, {300, 200}},
        // Nothing stored: the window's bottom-right corner 24 in from the frame's.
        {"nothing stored", {}, {1440 - 233 - 24, 24}},
        {"another arrangement's last origin", lastOnly, {50, 60}},
        {"clamped onto the screen", offScreen, {1440 - 233, 0}},
    };
    for (const Row& row : rows) {
        const IvuPoint at = Rules::storedOrigin(row.stored, "here", main, window, frames);
        EXPECT_EQ(at, row.expected) << row.what;
    }
    // No screen at all: the fallback frame alone.
    EXPECT_EQ(Rules::storedOrigin({}, "none", Rules::noScreenFrame, window, {}), (IvuPoint{1440 - 233 - 24, 24}));
}

TEST(OrbPanelRulesTest, ASizeChangeKeepsTheDiscCentre) {
    const IvuPoint origin{400, 300};
    for (const auto from : IvuOrbSizes::allCases)
        for (const auto to : IvuOrbSizes::allCases) {
            const IvuPoint moved = Rules::keepCentre(origin, from, to);
            const IvuRect a = IvuOrbPanelGeometry{from}.orbInPanel();
            const IvuRect b = IvuOrbPanelGeometry{to}.orbInPanel();
            EXPECT_DOUBLE_EQ(origin.x + a.x + a.width / 2, moved.x + b.x + b.width / 2);
            EXPECT_DOUBLE_EQ(origin.y + a.y + a.height / 2, moved.y + b.y + b.height / 2);
        }
    EXPECT_EQ(Rules::keepCentre(origin, IvuOrbSize::medium, IvuOrbSize::medium), origin);
}

TEST(OrbPanelRulesTest, RoamingPositionsAndWindowOriginsAreInverse) {
    const IvuRect visible{100, 50, 1280, 750};
    const IvuOrbPanelGeometry geometry{IvuOrbSize::small};
    IvuOrbRoam roam;
    roam.x = 120;
    roam.y = 330;
    const IvuPoint origin = Rules::roamOrigin(roam, visible, geometry);
    // The disc's left edge is x in from the frame, its top y down from the top.
    EXPECT_DOUBLE_EQ(origin.x + geometry.inset(), visible.minX() + 120);
    EXPECT_DOUBLE_EQ(origin.y + geometry.inset() + geometry.diameter(), visible.maxY() - 330);
    EXPECT_EQ(Rules::roamPoint(origin, visible, geometry), (IvuPoint{120, 330}));
}

TEST(OrbPanelRulesTest, APopoverOpensTowardTheMiddleOfTheScreen) {
    const IvuRect screen{0, 0, 1000, 800};
    EXPECT_EQ(Rules::popoverEdge({100, 50, 233, 243}, screen), Rules::PopoverEdge::top);
    EXPECT_EQ(Rules::popoverEdge({100, 500, 233, 243}, screen), Rules::PopoverEdge::bottom);
    EXPECT_EQ(Rules::popoverEdge({100, 400 - 121.5, 233, 243}, screen), Rules::PopoverEdge::bottom);  // level
    EXPECT_EQ(Rules::popoverEdge({100, 500, 233, 243}, std::nullopt), Rules::PopoverEdge::top);
}

TEST(OrbPanelRulesTest, APointBelongsToTheFirstFrameHoldingIt) {
    const std::vector<IvuRect> frames{{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 0, 300, 300}};
    EXPECT_EQ(Rules::frameContaining({50, 50}, frames), 0u);
    EXPECT_EQ(Rules::frameContaining({100, 50}, frames), 1u);  // a shared edge goes to the right-hand frame
    EXPECT_EQ(Rules::frameContaining({250, 250}, frames), 2u);
    EXPECT_EQ(Rules::frameContaining({-1, 0}, frames), std::nullopt);
}

}  // namespace
}  // namespace ivukit
