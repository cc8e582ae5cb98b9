#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ivukit/orb/layered/ivu_orb_stage_model.h"

namespace ivukit {
namespace {

using LayeredVoice = IvuVoiceState;
using LayeredKind = qevkit::HonestState::Kind;

TEST(IvuOrbGeometryLayered, CoreDiameterAndCornerGradient) {
    EXPECT_NEAR(IvuOrbGeometry::coreDiameter(1, 0.62f), 0.47395807888763136, 1e-12);
    const auto gradient = IvuOrbGeometry::farthestCorner(IvuPellumMotion::haloBase());
    EXPECT_DOUBLE_EQ(gradient.radius, 0.7071067811865476);
    ASSERT_EQ(gradient.colors.size(), 4u);
    EXPECT_EQ(gradient.colors.back().alpha, 0);
    EXPECT_EQ(gradient.locations.back(), 0.74);
    EXPECT_TRUE(IvuOrbGeometry::farthestCorner({}).colors.empty());
}

TEST(IvuOrbGeometryLayered, GlowsFollowTheLevelAndThePeak) {
    const auto half = glowShadow(IvuPellumMotion::glowC, 100, 0.5);
    EXPECT_NEAR(half.radius, 0.40 * 100 * 0.5, 1e-12);
    EXPECT_NEAR(half.opacity, 0.54, 1e-12);
    EXPECT_EQ(glowShadow(IvuPellumMotion::glowC, 100, 3), glowShadow(IvuPellumMotion::glowC, 100, 1));
    EXPECT_EQ(glowPeak(IvuPellumMotion::glowA, 100, 1.5), (IvuGlowShadow{0.85 * 50, 0.4}));
    EXPECT_EQ(glowPeak(IvuPellumMotion::glowA, 100, -1), (IvuGlowShadow{0.62 * 50, 0.3}));
}

TEST(IvuPellumOrbPlanTest, StillAtThirtyTwoPointsOrUnderReduceMotion) {
    struct Row {
        double size;
        bool reduceMotion;
        bool live;
    };
    const Row rows[] = {{32, false, false}, {33, false, true}, {126, true, false}};
    for (const auto& row : rows) {
        const auto plan = IvuPellumOrbPlan::make(LayeredVoice::of(LayeredVoice::Kind::idle), LayeredKind::completeClean,
                                                 row.size, row.reduceMotion, false, false, true);
        EXPECT_EQ(plan.model.face.hasLoops(), row.live) << row.size;
        EXPECT_EQ(plan.content.kind, row.live ? IvuOrbNebulaContent::Kind::live : IvuOrbNebulaContent::Kind::still);
    }
    const auto compact = IvuPellumOrbPlan::make(LayeredVoice::of(LayeredVoice::Kind::idle), LayeredKind::completeClean,
                                                48, false, false, false, true);
    EXPECT_EQ(compact.model.face.bob, 7.5);
    const auto wide = IvuPellumOrbPlan::make(LayeredVoice::of(LayeredVoice::Kind::idle), LayeredKind::completeClean, 49,
                                             false, false, false, true);
    EXPECT_EQ(wide.model.face.bob, 5.5);
}

TEST(IvuPellumOrbPlanTest, PaletteLifeDimAndFallback) {
    const auto idle = IvuPellumOrbPlan::make(LayeredVoice::of(LayeredVoice::Kind::idle), LayeredKind::neverOpened, 90,
                                             false, true, false, true);
    EXPECT_NEAR(idle.model.face.amplitude, 0.72, 1e-6);
    EXPECT_DOUBLE_EQ(idle.model.haloDim, 0.675);
    EXPECT_TRUE(idle.model.launcher);
    const auto speaking =
        IvuPellumOrbPlan::make(LayeredVoice::speaking(1), LayeredKind::completeClean, 90, false, false, false, true);
    ASSERT_EQ(speaking.content.kind, IvuOrbNebulaContent::Kind::live);
    EXPECT_FLOAT_EQ(speaking.content.palette.hueQuicken, static_cast<float>(26.0 / 9.0));
    EXPECT_FLOAT_EQ(speaking.content.palette.exposure, 1.25f * 1.3f);
    EXPECT_EQ(speaking.model.face.coreLevel, 1.0);
    const auto absent =
        IvuPellumOrbPlan::make(LayeredVoice::speaking(1), LayeredKind::completeClean, 90, false, false, false, false);
    EXPECT_EQ(absent.content, IvuOrbNebulaContent::fallback());
    EXPECT_TRUE(absent.model.face.hasLoops());
}

}  // namespace
}  // namespace ivukit
