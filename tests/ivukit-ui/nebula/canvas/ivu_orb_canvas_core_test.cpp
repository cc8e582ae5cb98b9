/*
 * Checks the canvas orb core, which draws the orb into an image without OpenGL. Static renders are
 * compared pixel by pixel: the drawing is clipped to a circle centred on the image's shorter side,
 * the fifth argument changes one blob, and equal inputs give equal images. The widget is then
 * rendered at its own size in each forced appearance.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "ivukit-ui/nebula/canvas/ivu_orb_canvas_core.h"
#include "support/ivu_orb_appearance.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using IvuOrbCanvasCoreTest = testsupport::IvuOrbAppearanceTest;

TEST_F(IvuOrbCanvasCoreTest, ClipsToACentredCircleOnTheShorterSide) {
    const QImage image = IvuOrbCanvasCore::render(200, 120, 0, qevkit::IvuPlasma::ivu, 0, qevkit::Appearance::dark);
    ASSERT_EQ(image.size(), QSize(200, 120));
    // r = 60 about (100, 60): the centre is drawn, the corners and the
    // sides beyond the circle are clear.
    EXPECT_GT(qAlpha(image.pixel(100, 60)), 200);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // (30, 60) and (170, 60) lie 70 from the centre, beyond the radius of 60; (50, 60) lies 50
    // away, inside it.
    EXPECT_EQ(qAlpha(image.pixel(30, 60)), 0);
    EXPECT_EQ(qAlpha(image.pixel(170, 60)), 0);
    EXPECT_GT(qAlpha(image.pixel(50, 60)), 0);
}

TEST_F(IvuOrbCanvasCoreTest, TheLevelBrightensTheFourthBlob) {
    const QImage quiet = IvuOrbCanvasCore::render(100, 100, 0, qevkit::IvuPlasma::ivu, 0, qevkit::Appearance::dark);
    const QImage loud = IvuOrbCanvasCore::render(100, 100, 0, qevkit::IvuPlasma::ivu, 1, qevkit::Appearance::dark);
    // The fourth blob sits below left of the centre.
    const QPoint blob(100 / 2 - 10 + 6, 100 / 2 + 15);
    EXPECT_NE(quiet.pixel(blob), loud.pixel(blob));
    // Equal inputs must give an identical image, so the difference above comes from the level
    // alone.
    EXPECT_EQ(quiet, IvuOrbCanvasCore::render(100, 100, 0, qevkit::IvuPlasma::ivu, 0, qevkit::Appearance::dark));
}

TEST_F(IvuOrbCanvasCoreTest, RendersInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        IvuOrbCanvasCore core(126, 1.3, qevkit::IvuPlasma::ivu, 0.6);
        const char* name = appearance == qevkit::Appearance::light ? "ivu-canvas-orb-light" : "ivu-canvas-orb-dark";
        // The orb is drawn in the middle, its corners left clear.
        const QImage drawn(QString::fromStdString(testsupport::renderAtOwnSize(core, name)));
        EXPECT_TRUE(testsupport::drawnAtCentre(drawn)) << name;
        // An inscribed circle covers about 0.785 of its square, inside these bounds; a share above
        // 0.95 would mean the corners were drawn.
        EXPECT_GT(testsupport::drawnShare(drawn), 0.2) << name;
        EXPECT_LT(testsupport::drawnShare(drawn), 0.95) << name;
    }
}

}  // namespace
}  // namespace ivukitui
