/*
 * Checks the pellum style layer: ink colours and gradient stops, and the keyframe loops built from
 * a face plan for the halo, sheen, bob and core layers. A face with fixed values from styleFace
 * lets each test vary only the amplitude and then read each layer's track values. valueAt samples
 * a loop over time to check its keyframe timing and its ease.
 */
#include <gtest/gtest.h>

#include "ivukit/orb/motion/ivu_pellum_style.h"

namespace ivukit {
namespace {

// Builds a face with fixed bob, halo, core and sheen values. The halo value becomes the halo
// loop's length in seconds.
IvuPellumFace styleFace(double amplitude) {
    IvuPellumFace face;
    face.bob = 5.5;
    face.halo = 2.8;
    face.core = 2.4;
    face.sheen = 3.5;
    face.amplitude = amplitude;
    return face;
}

TEST(IvuPellumStyle, InksStopsAndGlowsCarryTheirValues) {
    EXPECT_EQ(inkRGB(IvuPellumInk::aSoft), (IvuInkRGB{139, 111, 212}));
    // inkColor divides each 0–255 channel by 255 and passes the alpha through.
    const IvuInkColor c = inkColor(IvuPellumInk::c, 0.5);
    EXPECT_DOUBLE_EQ(c.red, 107.0 / 255);
    EXPECT_DOUBLE_EQ(c.alpha, 0.5);
    // No ink is clear whatever its alpha, and equals only no ink.
    const IvuGradientStop clear{std::nullopt, 0.9, 0.74};
    EXPECT_EQ(clear.color(), IvuInkColor{});
    EXPECT_NE(clear, (IvuGradientStop{IvuPellumInk::a, 0.9, 0.74}));
    EXPECT_EQ(IvuPellumMotion::haloBase().front(), (IvuGradientStop{IvuPellumInk::c, 0.48, 0}));
    EXPECT_EQ(IvuPellumMotion::haloStops(IvuPellumFace::Tint::listening).size(), 3u);
    EXPECT_EQ(IvuPellumMotion::glowA, (IvuGlow{IvuPellumInk::a, 0.62, 0.85, 0.3, 0.4}));
}

TEST(IvuPellumStyle, HaloSwingsWithTheHeldAmplitude) {
    struct Row {
        double amplitude, low, high, scaleLow, scaleHigh;
    };
    // The halo clamps its amplitude to 1. Amplitude 0 holds opacity at 0.75 and scale at 1, while
    // amplitudes 1 and 2 both swing opacity between 0.62 and 1.0 and scale between 0.9 and 1.18.
    const Row rows[] = {{0, 0.75, 0.75, 1, 1}, {1, 0.62, 1.0, 0.9, 1.18}, {2, 0.62, 1.0, 0.9, 1.18}};
    for (const auto& row : rows) {
        const auto halo = IvuPellumLayers::halo(styleFace(row.amplitude));
        ASSERT_TRUE(halo);
        EXPECT_DOUBLE_EQ(halo->seconds, 2.8);
        const auto* opacity = halo->track("opacity");
        const auto* scale = halo->track("transform.scale");
        ASSERT_TRUE(opacity && scale);
        EXPECT_NEAR(opacity->values[0], row.low, 1e-12);
        EXPECT_NEAR(opacity->values[1], row.high, 1e-12);
        EXPECT_EQ(opacity->values[2], opacity->values[0]);
        EXPECT_NEAR(scale->values[0], row.scaleLow, 1e-12);
        EXPECT_NEAR(scale->values[1], row.scaleHigh, 1e-12);
    }
    // A still face has no halo layer.
    EXPECT_FALSE(IvuPellumLayers::halo(IvuPellumFace::still()));
}

TEST(IvuPellumStyle, SheenDriftsByTheUnclampedAmplitude) {
    // Unlike the halo, the sheen uses amplitude 2 as given: its x offset reaches 4 and its y
    // offset -2, with opacity moving between 0.4 and 0.72.
    const auto sheen = IvuPellumLayers::sheen(styleFace(2));
    ASSERT_TRUE(sheen);
    EXPECT_DOUBLE_EQ(sheen->track("transform.translation.x")->values[1], 4);
    EXPECT_DOUBLE_EQ(sheen->track("transform.translation.y")->values[1], -2);
    EXPECT_NEAR(sheen->track("opacity")->values[1], 0.72, 1e-12);
    EXPECT_NEAR(sheen->track("opacity")->values[0], 0.4, 1e-12);
}

TEST(IvuPellumStyle, BobAndCoreScaleAboutThePivot) {
    // The bob scales about a pivot. With scale 1.02 and pivot (50, 50), each offset is the pivot
    // times (1 - scale), and dy also adds 9 per cent of the first argument, 100.
    const auto bob = IvuPellumLayers::bob(styleFace(1), 100, 50, 50);
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->values[0], IvuLayerTransform{});
    EXPECT_NEAR(bob->values[1].scale, 1.02, 1e-12);
    EXPECT_NEAR(bob->values[1].dx, 50 * (1 - 1.02), 1e-12);
    EXPECT_NEAR(bob->values[1].dy, 100 * 0.09 + 50 * (1 - 1.02), 1e-12);
    // The core grows with the amplitude: amplitude 3 gives scale 1.06 about the pivot (10, 10).
    const auto core = IvuPellumLayers::core(styleFace(3), 10, 10);
    ASSERT_TRUE(core);
    EXPECT_NEAR(core->values[1].scale, 1.06, 1e-12);
    EXPECT_NEAR(core->values[1].dx, 10 * (1 - 1.06), 1e-12);
    EXPECT_FALSE(IvuPellumLayers::bob(IvuPellumFace::still(), 100, 0, 0));
}

TEST(IvuPellumStyle, LoopsPassTheirKeyframesAtHalfPeriods) {
    // A three-keyframe loop with period 2 reaches its keyframes at 0, 1 and 2 seconds and then
    // repeats, so 4 seconds reads the first value again.
    const IvuScalarLoop loop = IvuPellumLayers::loop("opacity", {0.2, 1.0, 0.2}, 2);
    EXPECT_DOUBLE_EQ(IvuPellumLayers::valueAt(loop, 0), 0.2);
    EXPECT_DOUBLE_EQ(IvuPellumLayers::valueAt(loop, 1), 1.0);
    EXPECT_DOUBLE_EQ(IvuPellumLayers::valueAt(loop, 4), 0.2);
    // The ease runs ahead early in each half.
    EXPECT_GT(IvuPellumLayers::valueAt(loop, 0.25), 0.6);
    EXPECT_LT(IvuPellumLayers::valueAt(loop, 1.5), 0.6);
}

}  // namespace
}  // namespace ivukit
