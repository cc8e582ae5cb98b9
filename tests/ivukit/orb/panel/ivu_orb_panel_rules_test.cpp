/*
 * Checks the panel placement rules in screen points with y pointing up. It covers where a stored
 * position puts the window, how a size change keeps the disc centre, the conversion between roam
 * positions and window origins, which edge a popover opens from and where it lands, and which
 * frame holds a point. Geometry comes from IvuOrbPanelGeometry, so expected numbers are worked
 * from the small and medium sizes, such as the 233 by 243 medium window.
 */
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
    // The lookup order is this arrangement's stored origin, then the last origin from any
    // arrangement, then a default corner. The result is clamped onto the given frames, so (5000,
    // -300) lands at the right edge and the bottom.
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
    // For every pair of sizes, the disc centre is the same before and after the move; the centre
    // is the origin plus the disc's offset in the panel plus half its side. Keeping the same size
    // returns the origin unchanged.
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
    // roamPoint undoes roamOrigin and gives back the roam's x and y.
    EXPECT_EQ(Rules::roamPoint(origin, visible, geometry), (IvuPoint{120, 330}));
}

TEST(OrbPanelRulesTest, APopoverOpensTowardTheMiddleOfTheScreen) {
    const IvuRect screen{0, 0, 1000, 800};
    // popoverEdge gives top when the window's centre lies below the screen's middle: 50 + 121.5 =
    // 171.5 is under 400. A centre exactly at the middle gives bottom, and with no screen the
    // result is top.
    EXPECT_EQ(Rules::popoverEdge({100, 50, 233, 243}, screen), Rules::PopoverEdge::top);
    EXPECT_EQ(Rules::popoverEdge({100, 500, 233, 243}, screen), Rules::PopoverEdge::bottom);
    EXPECT_EQ(Rules::popoverEdge({100, 400 - 121.5, 233, 243}, screen), Rules::PopoverEdge::bottom);  // level
    EXPECT_EQ(Rules::popoverEdge({100, 500, 233, 243}, std::nullopt), Rules::PopoverEdge::top);
}

TEST(OrbPanelRulesTest, APopoverStaysWholeOnTheOrbsScreen) {
    // Points with y up; the orb window is 120 by 150.
    const IvuRect screen{0, 0, 1600, 1000};
    const IvuRect second{1600, 0, 1280, 1024};
    struct Case {
        const char* what;
        IvuRect window;
        IvuSize popover;
        std::optional<IvuRect> visible;
        IvuRect expected;
    };
    // The popover is centred on the window horizontally (700 + 60 - 190 = 570). It sits below the
    // window's bottom (700 - 300 = 400) or above its top (100 + 150 = 250), then slides to stay
    // within the visible frame. When it is larger than the frame it keeps its left edge at 0 and
    // its top at the frame's top, so y is 1000 - 1200 = -200. With no frame it is not slid at all.
    const Case cases[] = {
        {"mid-screen: centred below", {700, 700, 120, 150}, {380, 300}, screen, {570, 400, 380, 300}},
        {"mid-screen: centred above", {700, 100, 120, 150}, {380, 300}, screen, {570, 250, 380, 300}},
        {"right edge: slid left", {1480, 40, 120, 150}, {380, 500}, screen, {1220, 190, 380, 500}},
        {"left edge, high: slid right", {0, 800, 120, 150}, {380, 300}, screen, {0, 500, 380, 300}},
        {"too tall above: slid down", {700, 300, 120, 150}, {380, 600}, screen, {570, 400, 380, 600}},
        {"too tall below: slid up", {700, 850, 120, 150}, {380, 900}, screen, {570, 0, 380, 900}},
        {"larger than the screen: left and top kept", {700, 100, 120, 150}, {2000, 1200}, screen,
         {0, -200, 2000, 1200}},
        {"second screen's corner", {2760, 874, 120, 150}, {380, 300}, second, {2500, 574, 380, 300}},
        {"no screen: unslid", {1480, 40, 120, 150}, {380, 300}, std::nullopt, {1350, 190, 380, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(Rules::popoverFrame(c.window, c.popover, c.visible), c.expected) << c.what;
}

TEST(OrbPanelRulesTest, APointBelongsToTheFirstFrameHoldingIt) {
    const std::vector<IvuRect> frames{{0, 0, 100, 100}, {100, 0, 100, 100}, {0, 0, 300, 300}};
    // frameContaining returns the index of the first listed frame that holds the point. (50, 50)
    // lies in both the first and third frames and goes to the first, and a point outside every
    // frame gives nothing.
    EXPECT_EQ(Rules::frameContaining({50, 50}, frames), 0u);
    EXPECT_EQ(Rules::frameContaining({100, 50}, frames), 1u);  // a shared edge goes to the right-hand frame
    EXPECT_EQ(Rules::frameContaining({250, 250}, frames), 2u);
    EXPECT_EQ(Rules::frameContaining({-1, 0}, frames), std::nullopt);
}

}  // namespace
}  // namespace ivukit
