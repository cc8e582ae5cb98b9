/*
 * Checks the inputs for drawing the nebula: the uniform record filled from a palette and plan
 * values, the cache key for still frames, the clock that advances simulated time between frames,
 * the drawable pixel size and the placement of canvas blobs. The clock keeps tSim, hueT and
 * animMotion across advance calls, so the tests call it in order and read the state after each
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ivukit/orb/nebula/ivu_nebula_clock.h"
#include "ivukit/orb/nebula/ivu_nebula_uniforms.h"
#include "ivukit/orb/nebula/ivu_orb_canvas_blobs.h"

namespace ivukit {
namespace {

TEST(IvuNebulaUniforms, FillsTheRecordFromThePalette) {
    const auto palette = IvuNebulaPalette::pellum();
    // The arguments after the palette are the width and height in pixels, then the still time 5.6
    // and the motion 0.32. The indexed values are slots in the flattened uniform record.
    const auto u = IvuNebulaUniforms::make(palette, 252, 200, 5.6, 0.32, 0);
    const auto v = u.values();
    EXPECT_EQ(v[0], 252.f);
    EXPECT_EQ(v[1], 200.f);
    EXPECT_EQ(v[4], 4.f);     // rings
    EXPECT_EQ(v[5], 1.f);     // ring fade
    EXPECT_EQ(v[8], 11.f);    // small nebulas
    EXPECT_EQ(v[12], 48.f);   // steps
    EXPECT_EQ(v[22], 2.f);    // bounding radius
    EXPECT_EQ(v[14], 0.13f);  // hue band
    EXPECT_EQ(v[15], 0.60f);
    EXPECT_EQ(v[28], 1.f);
    // Slot 10 is derived rather than copied: 1.95 divided by the sine of atan(0.275 / 1.45).
    EXPECT_FLOAT_EQ(v[10], 1.95f / std::sin(std::atan(0.275f / 1.45f)));
    EXPECT_NE(std::string(IvuNebulaShader::fragmentSource()).find("#version 330 core"), std::string::npos);
}

TEST(IvuNebulaUniforms, StillKeysIgnoreTheDrift) {
    auto slow = IvuNebulaPalette::ivu();
    slow.driftScale = 0.5f;
    // The still key ignores drift but begins with the pixel size and a bar, so sizes 252 and 253
    // give different keys.
    EXPECT_EQ(nebulaStillKey(252, slow, 5.6, 0.32, 0), nebulaStillKey(252, IvuNebulaPalette::ivu(), 5.6, 0.32, 0));
    EXPECT_NE(nebulaStillKey(252, slow, 5.6, 0.32, 0), nebulaStillKey(253, slow, 5.6, 0.32, 0));
    EXPECT_EQ(nebulaStillKey(2, slow, 5.6, 0.32, 0).substr(0, 2), "2|");
}

TEST(IvuNebulaClock, CapsTheStepAndEasesTheMotion) {
    const auto live = IvuNebulaPlan::live(30, 2, 1);
    IvuNebulaClock clock;
    // The first advance takes a fixed 0.016 second step, scales it by the plan's time scale of 2
    // and adds it to the start time 5.6.
    clock.advance(100, live, IvuNebulaPalette::ivu(), 30);
    EXPECT_NEAR(clock.tSim, 5.6 + 2 * 0.016, 1e-12);  // first frame after a start
    // Five seconds later the step is capped at 1.5 divided by the frame rate, which is 0.05 at 30
    // fps. hueT adds the same steps without the time scale, multiplied by 2.5.
    clock.advance(105, live, IvuNebulaPalette::ivu(), 30);
    EXPECT_NEAR(clock.tSim, 5.6 + 2 * 0.016 + 2 * 0.05, 1e-12);  // a late frame: 1.5/30 = 0.05
    EXPECT_NEAR(clock.hueT, (0.016 + 0.05) * 2.5, 1e-12);
    EXPECT_GT(clock.animMotion, 0);
    EXPECT_LT(clock.animMotion, 1);
    // A half-second gap at 12 fps is capped at 1.5 / 12 = 0.125.
    EXPECT_DOUBLE_EQ(IvuNebulaClock::step(10, 9.5, 12), 1.5 / 12);
    // settle snaps time and motion to the still plan's values.
    clock.settle(IvuNebulaPlan::still(5.6, 0.32));
    EXPECT_EQ(clock.tSim, 5.6);
    EXPECT_EQ(clock.animMotion, 0.32);
}

TEST(IvuNebulaClock, DrawablesRenderLiveFramesSmaller) {
    const auto live = IvuNebulaPlan::live(30, 1, 1);
    const auto still = IvuNebulaPlan::still(5.6, 0.32);
    // A still frame renders at point size times scale, 126 × 2 = 252, and a live frame renders
    // smaller. Every result is at least 1 pixel, even for size 0.
    EXPECT_EQ(nebulaDrawablePixels(126, 2, still), 252);
    EXPECT_EQ(nebulaDrawablePixels(126, 2, live), 161);  // 126 x 1.5 x 0.85 = 160.65
    EXPECT_EQ(nebulaDrawablePixels(1, 1, live), 1);
    EXPECT_EQ(nebulaDrawablePixels(0, 2, still), 1);
}

TEST(IvuOrbCanvasMaths, BlobsStartAtTheirBaseAndDriftApart) {
    // At time 0 each blob sits at its base offset plus 0.12 of the size to the right. Its radius
    // is 0.62 × 0.9 of the size.
    for (int i = 0; i < 4; ++i) {
        const auto place = IvuOrbCanvasMaths::place(i, 0, 0, 50, 50, 40);
        const auto& blob = IvuOrbCanvasMaths::blobs()[static_cast<std::size_t>(i)];
        EXPECT_NEAR(place.radius, 0.62 * 40 * 0.9, 1e-9);
        EXPECT_NEAR(place.x, 50 + 40 * blob.offsetX + 0.12 * 40, 1e-9);
        EXPECT_NEAR(place.y, 50 + 40 * blob.offsetY, 1e-9);
    }
    // For the fourth blob, the third argument moves the opacity from 0.45 at 0 to 0.85 at 1.
    EXPECT_DOUBLE_EQ(IvuOrbCanvasMaths::place(3, 0, 0, 0, 0, 1).opacity, 0.45);
    EXPECT_DOUBLE_EQ(IvuOrbCanvasMaths::place(3, 0, 1, 0, 0, 1).opacity, 0.85);
    // A quarter turn later the second blob has drifted up, the others down.
    EXPECT_LT(IvuOrbCanvasMaths::place(1, 3, 0, 0, 0, 1).y, 0.28);
    EXPECT_GT(IvuOrbCanvasMaths::place(2, 3.75, 0, 0, 0, 1).y, -0.18);
}

}  // namespace
}  // namespace ivukit
