/*
 * Tests the council stage model behind the orb animation: when it holds still and which halo
 * opacity a still mark gets, the loop periods derived from size, and the per-frame values
 * IvuCouncilFrame::at computes from a model, a time and a loops flag. The paint key decides
 * repaints. The two Bezier easing curves are checked to stay within zero to one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ivukit/orb/motion/ivu_bezier.h"
#include "ivukit/orb/stage/ivu_council_stage_model.h"

namespace ivukit {
namespace {

// Size 32 is still and 33 is not, so the size threshold lies between them; reduceMotion forces
// stillness at any size, and the still halo then depends on reduceMotion and theme.
TEST(IvuCouncilStage, StillBySizeAndReduceMotionWithTheRightHalo) {
    IvuCouncilStageModel model;
    model.size = 32;
    EXPECT_TRUE(model.isStill());
    EXPECT_DOUBLE_EQ(model.stillHaloOpacity(), 0.42);
    model.size = 33;
    EXPECT_FALSE(model.isStill());
    // The flag gates loops, so even a moving model wants none when it is false.
    EXPECT_TRUE(model.wantsLoops(true));
    EXPECT_FALSE(model.wantsLoops(false));
    model.reduceMotion = true;
    EXPECT_TRUE(model.isStill());
    EXPECT_DOUBLE_EQ(model.stillHaloOpacity(), 0.5);
    model.theme = IvuCouncilMark::Theme::light;
    EXPECT_DOUBLE_EQ(model.stillHaloOpacity(), 0.35);
}

TEST(IvuCouncilStage, PeriodsAndTheLoopsAtAQuarterTurn) {
    // Periods step at the 240/241 boundary: 80 and 54 at or below it, 48 and 32 above.
    EXPECT_EQ(IvuCouncilMotion::arcsPeriod(240), 80);
    EXPECT_EQ(IvuCouncilMotion::orbPeriod(240), 54);
    EXPECT_EQ(IvuCouncilMotion::arcsPeriod(241), 48);
    EXPECT_EQ(IvuCouncilMotion::orbPeriod(241), 32);

    IvuCouncilStageModel model;
    model.size = 100;
    model.dim = 0.5;
    // At size 100 the arcs period is 80, so t = 20 is a quarter period and the arcs have turned
    // π/2 while the orb turns the opposite way.
    const auto quarter = IvuCouncilFrame::at(model, 20, true);
    EXPECT_NEAR(quarter.arcsTurn, M_PI / 2, 1e-9);  // clockwise
    EXPECT_LT(quarter.orbTurn, 0);                  // the other way
    // Breathing peaks at t = 2.8 and is back to rest at 5.6; the peak halo opacity is the base
    // 0.62 scaled by dim.
    const auto peak = IvuCouncilFrame::at(model, 2.8, true);
    EXPECT_NEAR(peak.breathScale, 1.07, 1e-6);
    EXPECT_NEAR(peak.haloOpacity, 0.62 * 0.5, 1e-6);
    EXPECT_NEAR(peak.haloScale, 1.14, 1e-6);
    const auto rest = IvuCouncilFrame::at(model, 5.6, true);
    EXPECT_NEAR(rest.breathScale, 1, 1e-6);
}

TEST(IvuCouncilStage, TheLevelDrivesGlowAndLightOnlyWithLoops) {
    IvuCouncilStageModel model;
    model.size = 100;
    // Pairs of level and expected glow: the level is clamped to 0...1 and glow is 0.6 times it
    // (0.5 gives 0.3, 1.5 gives 0.6, -1 gives 0); light rises from 0.7 to 1.0 as glow goes to 0.6.
    const std::pair<double, double> levels[] = {{1, 0.6}, {1.5, 0.6}, {-1, 0}, {0.5, 0.3}};
    for (const auto& [level, glow] : levels) {
        model.level = level;
        const auto frame = IvuCouncilFrame::at(model, 1, true);
        EXPECT_DOUBLE_EQ(frame.voiceGlowOpacity, glow) << level;
        EXPECT_DOUBLE_EQ(frame.lightOpacity, 0.7 + glow / 0.6 * 0.3) << level;
        const auto resting = IvuCouncilFrame::at(model, 1, false);
        EXPECT_EQ(resting.voiceGlowOpacity, 0);
        EXPECT_EQ(resting.lightOpacity, 0.7);
    }
    // The level is not part of the paint key: a level change repaints nothing.
    auto louder = model;
    louder.level = 0.9;
    EXPECT_EQ(louder.paintKey(200), model.paintKey(200));
    louder.dim = 0.675;
    EXPECT_NE(louder.paintKey(200), model.paintKey(200));
}

TEST(IvuBezier, CurvesRunFromZeroToOne) {
    // Inputs outside 0...1 clamp to the end values for both curves.
    for (const auto curve : {IvuCurves::ease, IvuCurves::easeInOut}) {
        EXPECT_EQ(curve.value(0), 0);
        EXPECT_EQ(curve.value(1), 1);
        EXPECT_EQ(curve.value(-3), 0);
        EXPECT_EQ(curve.value(7), 1);
    }
    EXPECT_NEAR(IvuCurves::easeInOut.value(0.5), 0.5, 1e-9);
    EXPECT_GT(IvuCurves::ease.value(0.5), 0.5);  // quick start
}

}  // namespace
}  // namespace ivukit
