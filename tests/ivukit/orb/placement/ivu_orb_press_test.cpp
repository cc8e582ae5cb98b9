/*
 * Checks the press tracker that tells a click from a drag, the hit test that decides which points
 * take a click, and the rule for showing the orb. IvuOrbPress keeps state between down, moved and
 * up, so each row starts a fresh press and calls them in that order.
 */
#include <gtest/gtest.h>

#include "ivukit/orb/placement/ivu_orb_press.h"

namespace ivukit {
namespace {

TEST(IvuOrbPress, TravelBelowSixPointsClicksAndSixDrags) {
    struct Row {
        IvuPoint to;
        bool drags;
    };
    // Six points of travel along one axis is the drag threshold: 5.9 stays a click and 6 drags, in
    // either direction.
    const Row rows[] = {{{105.9, 100}, false}, {{106, 100}, true}, {{100, 106}, true}, {{100, 94.1}, false}};
    for (const auto& row : rows) {
        IvuOrbPress press;
        press.down({100, 100});
        const auto outcome = press.moved(row.to);
        EXPECT_EQ(outcome == IvuOrbPress::Outcome::dragBegan, row.drags) << row.to.x << "," << row.to.y;
        // A drag is announced once.
        EXPECT_EQ(press.moved({300, 300}), row.drags ? IvuOrbPress::Outcome::none : IvuOrbPress::Outcome::dragBegan);
        EXPECT_FALSE(press.up());  // every row dragged by now
    }
    IvuOrbPress click;
    click.down({10, 10});
    click.moved({15.9, 10});
    // up reports a click only once. After that no press is held, so a later move reports nothing.
    EXPECT_TRUE(click.up());
    EXPECT_FALSE(click.up());  // no press, no click
    EXPECT_EQ(click.moved({50, 50}), IvuOrbPress::Outcome::none);
}

TEST(IvuOrbPress, OnlyTheDiscAndTheChipTakeClicks) {
    const IvuOrbPanelGeometry medium{IvuOrbSize::medium};  // disc centre (116.5, 116.5), radius 50.5
    const IvuRect chip{80, 30, 73, 20};
    struct Row {
        IvuPoint at;
        bool takes;
    };
    // A point at the disc edge, radius 50.5, takes a click and one at 50.6 does not. The window's
    // corners outside the disc take no click, and the chip's left edge is at 80.
    const Row rows[] = {
        {{116.5, 116.5}, true},
        {{116.5 + 50.5, 116.5}, true},
        {{116.5 + 50.6, 116.5}, false},
        {{2, 2}, false},
        {{85, 40}, true},
        {{79, 40}, false},
        {{230, 240}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ivuOrbTakesClick(row.at, medium, chip), row.takes) << row.at.x << "," << row.at.y;
    EXPECT_FALSE(ivuOrbTakesClick({85, 40}, medium, std::nullopt));
}

TEST(IvuOrbPress, TheOrbShowsWhileListeningOrWhenWantedHere) {
    // The second flag alone shows the orb; the first shows it only together with the third.
    EXPECT_TRUE(ivuOrbShouldShow(false, true, false));
    EXPECT_TRUE(ivuOrbShouldShow(true, false, true));
    EXPECT_FALSE(ivuOrbShouldShow(true, false, false));
    EXPECT_FALSE(ivuOrbShouldShow(false, false, true));
}

}  // namespace
}  // namespace ivukit
