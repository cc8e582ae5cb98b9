/*
 * Tests the OpenGL nebula engine and the live view that animates it. Tests that draw call
 * IVU_NEBULA_NEEDS_GL, which allows a software rasteriser and skips when no context can be had;
 * the other live-view tests drive the view through its testing hooks and do not call it. Frames
 * are checked for determinism and their circular clip, stills for their cache, and the live view
 * for when its ticker runs and at what rate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QGuiApplication>
#include <QImage>

#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"
#include "ivukit-ui/nebula/engine/ivu_nebula_live_view.h"
#include "support/qt_wait.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using Palette = ivukit::IvuNebulaPalette;
using Plan = ivukit::IvuNebulaPlan;

// A GL context is the machine's edge: without one (no display, no driver)
// these tests have nothing to draw with. Mesa's software rasteriser, which
// the application declines, serves them.
#define IVU_NEBULA_NEEDS_GL()                                                     \
    IvuNebulaEngine::allowSoftwareForTesting(true);                               \
    if (!IvuNebulaEngine::isAvailable()) GTEST_SKIP() << "no OpenGL 3.3 context"; \
    static_assert(true)

TEST(IvuNebulaEngine, EqualUniformsGiveEqualPixelsAndNothingOutsideTheCircle) {
    IVU_NEBULA_NEEDS_GL();
    const int pixels = 96;
    auto palette = Palette::pellum();
    const auto uniforms = ivukit::IvuNebulaUniforms::make(palette, pixels, pixels, 5.6, 0.32, 0);
    const auto first = IvuNebulaEngine::renderFrame(pixels, uniforms);
    const auto second = IvuNebulaEngine::renderFrame(pixels, uniforms);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    int drawn = 0;
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Pixel centres are mapped into [-0.5, 0.5]: for x = y = 0 on 96 pixels, dx = dy ≈
            // -0.495 and the distance is about 0.70, so that corner lies outside the inscribed
            // circle and must be clear.
            const double dx = (x + 0.5) / pixels - 0.5, dy = (y + 0.5) / pixels - 0.5;
            const int alpha = qAlpha(first->pixel(x, y));
            if (std::hypot(dx, dy) >= 0.5) {
                EXPECT_EQ(alpha, 0) << x << "," << y;
            }
            if (alpha > 0) ++drawn;
        }
    }
    EXPECT_GT(qAlpha(first->pixel(pixels / 2, pixels / 2)), 200);
    // At 96 pixels, more than 921 pixels must be drawn.
    EXPECT_GT(drawn, pixels * pixels / 10);
    // Another moment draws other pixels.
    const auto later =
        IvuNebulaEngine::renderFrame(pixels, ivukit::IvuNebulaUniforms::make(palette, pixels, pixels, 9, 1, 0));
    ASSERT_TRUE(later);
    EXPECT_NE(*first, *later);
}

TEST(IvuNebulaEngine, StillsAreCachedByKeyAndZeroPixelsGiveNone) {
    IVU_NEBULA_NEEDS_GL();
    EXPECT_FALSE(IvuNebulaEngine::renderStill(0, Palette::ivu(), 5.6, 0.32, 0));
    const auto first = IvuNebulaEngine::renderStill(40, Palette::ivu(), 5.6, 0.32, 0);
    ASSERT_TRUE(first);
    // Taken after the first still, so an unchanged count shows the second request was served from
    // the cache.
    const std::size_t count = IvuNebulaEngine::cachedStillCount();
    auto slower = Palette::ivu();
    slower.driftScale = 0.5f;  // not a shader number: the same frame
    const auto second = IvuNebulaEngine::renderStill(40, slower, 5.6, 0.32, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->cacheKey(), second->cacheKey());
    EXPECT_EQ(IvuNebulaEngine::cachedStillCount(), count);
    EXPECT_TRUE(IvuNebulaEngine::renderStill(252, Palette::pellum(), 5.6, 0.32, 0)
                    ->save(testsupport::renderPath("ivu-nebula-still-pellum")));
    EXPECT_TRUE(IvuNebulaEngine::renderStill(252, Palette::ivu(), 5.6, 0.32, 0)
                    ->save(testsupport::renderPath("ivu-nebula-still-ivu")));
}

TEST(IvuNebulaEngine, ASoftwareRasteriserIsNoGraphicsProcessor) {
    // The first two name software rasterisers; the last two name hardware drivers even though one
    // mentions Mesa and one LLVM, so telling them apart cannot rest on those words alone.
    const std::pair<const char*, bool> renderers[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                                      {"softpipe", true},
                                                      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                                      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false}};
    for (const auto& [renderer, software] : renderers)
        EXPECT_EQ(IvuNebulaEngine::isSoftwareRenderer(renderer), software) << renderer;
}

TEST(IvuNebulaEngine, AnAbsentEngineRendersNothing) {
    // The checks use EXPECT, not ASSERT, so the reset at the end always runs and the forced
    // absence does not leak into later tests.
    IvuNebulaEngine::forceAbsentForTesting(true);
    EXPECT_FALSE(IvuNebulaEngine::isAvailable());
    EXPECT_FALSE(IvuNebulaEngine::renderStill(33, Palette::ivu(), 1.25, 0.5, 0));
    IvuStillOrbView still;
    still.showStill(Plan::still(5.6, 0.32), Palette::ivu(), 33.5);
    EXPECT_FALSE(still.hasImage());
    IvuNebulaEngine::forceAbsentForTesting(false);
}

TEST(IvuNebulaLiveView, TicksOnlyOnScreenAndRetunesWithThePlan) {
    IvuNebulaLiveView view;
    view.resize(90, 90);
    // Off screen the view neither runs nor asks for redraws, even when its plan changes; the first
    // rate seen on screen is the latest plan's 12.
    view.setOnScreenForTesting(false);
    view.setPlan(Plan::live(30, 1, 1));
    EXPECT_FALSE(view.running());
    const int requests = view.redrawRequestsForTesting();
    view.setPlan(Plan::live(12, 1, 1));
    EXPECT_EQ(view.redrawRequestsForTesting(), requests);  // off screen: never asked to redraw

    view.setOnScreenForTesting(true);
    EXPECT_TRUE(view.running());
    EXPECT_EQ(view.tickerFPS(), 12);
    view.setPlan(Plan::live(30, 1, 1));
    EXPECT_EQ(view.tickerFPS(), 30);
    auto slow = Palette::ivu();
    slow.driftScale = 0.3f;
    view.setPalette(slow);
    // A drift scale of 0.3 brings the ticker from 30 to 18 frames per second.
    EXPECT_EQ(view.tickerFPS(), 18);

    // Covered, then uncovered: the first frame after moves at most 0.016 s.
    view.setOnScreenForTesting(false);
    EXPECT_FALSE(view.running());
    view.setOnScreenForTesting(true);
    const double before = view.clock().tSim;
    view.tickForTesting(500);
    // The step is capped at 0.016 s and scaled by the drift of 0.3, giving 0.0048 of simulated
    // time.
    EXPECT_NEAR(view.clock().tSim - before, 0.016 * 0.3, 1e-9);

    // A still plan stops the ticker and sets the clock to the plan's two values.
    view.setPlan(Plan::still(5.6, 0.32));
    EXPECT_FALSE(view.running());
    EXPECT_EQ(view.tickerFPS(), 0);
    EXPECT_EQ(view.clock().tSim, 5.6);
    EXPECT_EQ(view.clock().animMotion, 0.32);
}

TEST(IvuNebulaLiveView, DrawsLiveFramesWhileShownAndStopsWhenHidden) {
    IVU_NEBULA_NEEDS_GL();
    // Qt's offscreen platform has no OpenGL widgets, even with a context.
    const QString platform = QGuiApplication::platformName();
    if (platform != "xcb" && !platform.startsWith("wayland"))
        GTEST_SKIP() << "no OpenGL widgets on " << platform.toStdString();
    IvuNebulaLiveView view;
    view.resize(80, 80);
    view.setPalette(Palette::ivu());
    view.setPlan(Plan::live(30, 1, 1));
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view.drawsForTesting() >= 3 && view.clock().tSim > 5.6; }));
    EXPECT_TRUE(view.running());
    EXPECT_GT(view.clock().tSim, 5.6);
    const QImage frame = view.grabFramebuffer();
    EXPECT_GT(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 100);
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
    view.hide();
    EXPECT_FALSE(view.running());
}

TEST(IvuNebulaLiveView, ATinyViewStillGetsAPixel) {
    IvuNebulaLiveView view;
    view.resize(1, 1);
    view.setOnScreenForTesting(true);
    view.setPlan(Plan::live(30, 1, 1));
    // Even a one-point view gets a non-empty drawable.
    EXPECT_EQ(view.drawableSize(), QSize(1, 1));
}

}  // namespace
}  // namespace ivukitui
