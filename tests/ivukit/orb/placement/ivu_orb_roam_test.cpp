/*
 * Checks the roaming orb's motion: the bounds it may roam in, seeding a start point, stepping with
 * random draws, bouncing off edges and parking. RoamDraws replaces the random source with a fixed
 * list, so the tests can count the draws a step takes and work out their effect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ivukit/orb/placement/ivu_orb_roam.h"

namespace ivukit {
namespace {

// Hands out the given draws in turn and counts them.
struct RoamDraws {
    std::vector<double> values;
    std::size_t taken = 0;
    std::function<double()> source() {
        // Cycles through the list so it never runs out, while taken keeps counting past the end of
        // the list.
        return [this] { return values.at(taken++ % values.size()); };
    }
};

// The bounds are minX = m + 14, maxX = width - D - minX, minY = 0.34 × height and maxY = height -
// D - 30 - m, where D is the orb size. A maximum that would fall below its minimum is raised to
// that minimum: for width 174, 174 - 101 - 37 = 36 becomes 37.
TEST(IvuOrbRoam, BoundsKeepTheLowerTwoThirdsAndCollapseOnNarrowFrames) {
    struct Row {
        double width, height, orb;
        IvuOrbRoam::Bounds expected;
    };
    // m = ceil(0.22 * 101) = 23: minX 37.
    const Row rows[] = {
        {1440, 900, 101, {37, 1440 - 101 - 37, 0.34 * 900, 900 - 101 - 30 - 23}},
        // Narrower than 2 (m + 14) + D: only vertical room.
        {2 * 37 + 101 - 1, 900, 101, {37, 37, 0.34 * 900, 900 - 101 - 30 - 23}},
        {2 * 37 + 101, 900, 101, {37, 37, 0.34 * 900, 900 - 101 - 30 - 23}},
        // Very short: only horizontal room.
        {1440, 150, 101, {37, 1440 - 101 - 37, 0.34 * 150, 0.34 * 150}},
        // m = 28 for the large orb.
        {1000, 1000, 126, {42, 1000 - 126 - 42, 340, 1000 - 126 - 30 - 28}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(IvuOrbRoam::bounds(row.width, row.height, row.orb), row.expected);
    }
}

// A finite point is clamped into the bounds, while a missing or non-finite point starts at (maxX,
// maxY). Every seed sets the velocity to (-8, -6), clears steer and marks the roam initialized.
TEST(IvuOrbRoam, SeedClampsAFinitePointElseStartsBottomRight) {
    const IvuOrbRoam::Bounds b{10, 500, 100, 400};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::optional<IvuPoint> from;
        IvuPoint expected;
    };
    const Row rows[] = {
        {IvuPoint{200, 250}, {200, 250}}, {IvuPoint{-40, 900}, {10, 400}},  {IvuPoint{900, 0}, {500, 100}},
        {std::nullopt, {500, 400}},       {IvuPoint{inf, 250}, {500, 400}}, {IvuPoint{200, nan}, {500, 400}},
    };
    for (const auto& row : rows) {
        IvuOrbRoam roam;
        roam.seed(row.from, b);
        EXPECT_EQ((IvuPoint{roam.x, roam.y}), row.expected);
        EXPECT_EQ(roam.vx, -8);
        EXPECT_EQ(roam.vy, -6);
        EXPECT_EQ(roam.steer, 0);
        EXPECT_TRUE(roam.initialized);
    }
}

TEST(IvuOrbRoam, FirstStepDrawsAHeadingAndAStallMovesAtMostEightHundredths) {
    const IvuOrbRoam::Bounds b{0, 10000, 0, 10000};
    IvuOrbRoam roam;
    roam.seed(IvuPoint{5000, 5000}, b);
    // speed 15, heading 0 (to the right), steer 4.5.
    RoamDraws draws{{0.5, 0.0, 0.5}};
    roam.step(1.0, b, draws.source());  // after a sleep: clipped to 0.08
    EXPECT_EQ(draws.taken, 3u);
    // With steer spent, the step draws a speed, a heading and a steer. In this step the velocity
    // moves half way from (-8, -6) toward (15, 0), and the position then moves by velocity times
    // the clipped time.
    EXPECT_DOUBLE_EQ(roam.vx, -8 + (15 - -8) * 0.5);
    EXPECT_DOUBLE_EQ(roam.vy, -6 + (0 - -6) * 0.5);
    EXPECT_DOUBLE_EQ(roam.steer, 4.5);
    EXPECT_DOUBLE_EQ(roam.x, 5000 + roam.vx * 0.08);
    EXPECT_DOUBLE_EQ(roam.y, 5000 + roam.vy * 0.08);

    // Until the steering runs out no draw is taken; negative and NaN time
    // move nothing.
    const IvuOrbRoam before = roam;
    roam.step(-3, b, draws.source());
    roam.step(std::numeric_limits<double>::quiet_NaN(), b, draws.source());
    EXPECT_EQ(roam, before);
    EXPECT_EQ(draws.taken, 3u);
}

TEST(IvuOrbRoam, EdgesBounceTheSpeedInward) {
    const IvuOrbRoam::Bounds b{10, 20, 30, 40};
    IvuOrbRoam roam;
    roam.seed(IvuPoint{10, 30}, b);  // at the top-left corner, moving up-left
    roam.steer = 100;                // no new heading
    // At the top-left corner, with the seed velocity pointing outward, the step keeps the point at
    // the corner and flips both speeds inward to (8, 6). At the opposite corner they flip back to
    // (-8, -6).
    roam.step(0.05, b, [] { return 0.0; });
    EXPECT_EQ((IvuPoint{roam.x, roam.y}), (IvuPoint{10, 30}));
    EXPECT_EQ(roam.vx, 8);
    EXPECT_EQ(roam.vy, 6);
    roam.x = 20;
    roam.y = 40;
    roam.step(0.05, b, [] { return 0.0; });
    EXPECT_EQ((IvuPoint{roam.x, roam.y}), (IvuPoint{20, 40}));
    EXPECT_EQ(roam.vx, -8);
    EXPECT_EQ(roam.vy, -6);
}

TEST(IvuOrbRoam, ParkRestsAtTheBottomRightAndKeepsTheSpeeds) {
    const IvuOrbRoam::Bounds b{37, 1302, 306, 746};
    IvuOrbRoam roam;
    roam.seed(IvuPoint{100, 400}, b);
    // park moves the orb to (maxX, maxY) and clears steer, but leaves the velocity as it was.
    roam.park(b);
    EXPECT_EQ((IvuPoint{roam.x, roam.y}), (IvuPoint{1302, 746}));
    EXPECT_EQ(roam.vx, -8);
    EXPECT_EQ(roam.steer, 0);
}

}  // namespace
}  // namespace ivukit
