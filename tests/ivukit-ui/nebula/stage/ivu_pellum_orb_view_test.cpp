/*
 * Tests the Pellum orb view and the stage view beneath it, which places a nebula core widget on a
 * disc with halo, glows and animation loops. The fixture allows software OpenGL and, after each
 * test, clears any forced absence of the engine, so a test may force the canvas path without
 * affecting others. Testing counters on the stage show which inputs cause layout, halo repaints,
 * loop installs or level reactions, and advanceForTesting steps the animations so moments can be
 * checked by number.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include "ivukit-ui/nebula/canvas/ivu_orb_canvas_core.h"
#include "ivukit-ui/nebula/engine/ivu_nebula_engine.h"
#include "ivukit-ui/nebula/engine/ivu_nebula_live_view.h"
#include "ivukit-ui/nebula/stage/ivu_orb_sheen.h"
#include "ivukit-ui/nebula/stage/ivu_orb_stage_view.h"
#include "ivukit-ui/nebula/stage/ivu_pellum_orb_view.h"
#include "support/ivu_orb_appearance.h"
#include "support/qt_wait.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using PellumVoice = ivukit::IvuVoiceState;
using PellumKind = qevkit::HonestState::Kind;
using Content = ivukit::IvuOrbNebulaContent;

// The Pellum tests run in the dark appearance; `absent` forces the path of
// a machine without OpenGL.
class IvuPellumOrbTest : public testsupport::IvuOrbAppearanceTest {
protected:
    void SetUp() override {
        IvuOrbAppearanceTest::SetUp();
        IvuNebulaEngine::allowSoftwareForTesting(true);
    }
    // Clears the forced absence before the base teardown, so later tests see the real engine.
    void TearDown() override {
        IvuNebulaEngine::forceAbsentForTesting(false);
        IvuOrbAppearanceTest::TearDown();
    }
};

// Sets only face and size; the default size of 90 matches the disc the geometry checks expect.
ivukit::IvuOrbStageModel pellumModel(const ivukit::IvuPellumFace& face, double size = 90) {
    ivukit::IvuOrbStageModel model;
    model.face = face;
    model.size = size;
    return model;
}

ivukit::IvuPellumFace pellumIdleFace() {
    return ivukit::IvuPellumFace::plan(PellumVoice::of(PellumVoice::Kind::idle), false, 90, 1);
}

TEST_F(IvuPellumOrbTest, WithoutAnEngineTheFaceShowsTheCanvasCoreAndItsHalo) {
    IvuNebulaEngine::forceAbsentForTesting(true);
    IvuPellumOrbView orb(90);
    orb.setState(PellumKind::completeClean);
    EXPECT_EQ(orb.objectName(), "ivu-pellum-orb");
    EXPECT_NE(qobject_cast<IvuOrbCanvasCore*>(orb.stage().nebulaView()), nullptr);
    EXPECT_EQ(orb.stage().nebulaContent(), Content::fallback());
    // A 90-point disc sits in a 207-point square: (207 - 90) / 2 = 58.5, and the disc rect starts
    // at 58.
    EXPECT_EQ(orb.size(), QSize(207, 207));
    EXPECT_EQ(orb.discRect(), QRect(58, 58, 90, 90));
    const QImage image = orb.grab().toImage();
    // The halo reaches beyond the disc; the core is drawn at the centre.
    EXPECT_GT(qAlpha(image.pixel(orb.width() / 2, orb.discRect().top() - 8)), 0);
    EXPECT_GT(qAlpha(image.pixel(orb.width() / 2, orb.height() / 2)), 200);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    orb.setVoice(PellumVoice::listening(0.5f));
    // The accessible name ends with the state, then the voice.
    EXPECT_TRUE(orb.accessibleName().endsWith(QString::fromUtf8(" — Complete and clean, listening")));
}

// At 32 points the face has no loops, and at 48 it bobs 7.5. Reduce motion removes the loops at
// 126 too and, when an engine exists, makes the core a still.
TEST_F(IvuPellumOrbTest, StillAtThirtyTwoPointsAndUnderReduceMotion) {
    IvuPellumOrbView small(32);
    EXPECT_FALSE(small.stage().model().face.hasLoops());
    IvuPellumOrbView large(48);
    EXPECT_EQ(large.stage().model().face.bob, 7.5);
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    large.setSize(126);
    EXPECT_FALSE(large.stage().model().face.hasLoops());
    if (IvuNebulaEngine::isAvailable()) {
        EXPECT_EQ(large.stage().nebulaContent()->kind, Content::Kind::still);
    }
}

// Applying equal inputs twice must leave the layout, halo-paint and loop-install counters
// unchanged; each later step changes one input and checks which counter moves.
TEST_F(IvuPellumOrbTest, TheSameInputsTwiceDoNoWork) {
    IvuOrbStageView stage;
    stage.resize(207, 207);
    stage.show();
    stage.setOnScreenForTesting(true);
    stage.apply(pellumModel(pellumIdleFace()), Content::fallback());
    const int layouts = stage.layoutsForTesting(), halos = stage.haloPaintsForTesting(),
              installs = stage.loopInstallsForTesting();
    EXPECT_TRUE(stage.installedLoops());
    stage.apply(pellumModel(pellumIdleFace()), Content::fallback());
    EXPECT_EQ(stage.layoutsForTesting(), layouts);
    EXPECT_EQ(stage.haloPaintsForTesting(), halos);
    EXPECT_EQ(stage.loopInstallsForTesting(), installs);

    // Only the tint: the halo repaints without layout.
    auto tinted = pellumIdleFace();
    tinted.tint = ivukit::IvuPellumFace::Tint::listening;
    stage.apply(pellumModel(tinted), Content::fallback());
    EXPECT_EQ(stage.layoutsForTesting(), layouts);
    EXPECT_EQ(stage.haloPaintsForTesting(), halos + 1);

    // Only the level: the level reaction, the loops kept.
    auto speaking = ivukit::IvuPellumFace::plan(PellumVoice::speaking(0.2f), false, 90, 1);
    stage.apply(pellumModel(speaking), Content::fallback());
    const int installed = stage.loopInstallsForTesting(), reactions = stage.levelReactionsForTesting();
    speaking.coreLevel = 0.5;
    stage.apply(pellumModel(speaking), Content::fallback());
    EXPECT_EQ(stage.loopInstallsForTesting(), installed);
    EXPECT_EQ(stage.levelReactionsForTesting(), reactions + 1);
    // Its glows follow the level directly: no glow loop.
    stage.advanceForTesting(1);
    // With the level at 0.5, the first glow's radius is 0.40 × 90 × 0.5 = 18.
    EXPECT_NEAR(stage.moment().glows[0].radius, 0.40 * 90 * 0.5, 1e-9);
    EXPECT_NEAR(stage.moment().glows[0].opacity, 0.54, 1e-9);
    EXPECT_NEAR(stage.moment().coreScale, 1.03, 1e-9);
}

// Off screen no loops are installed. On screen they run and move the halo and first glow off their
// rest values, 0.75 and 0.34 × 45 = 15.3; going off screen again removes the loops and restores
// the halo.
TEST_F(IvuPellumOrbTest, LoopsOnlyOnScreenAndStillFacesRest) {
    IvuOrbStageView stage;
    stage.resize(207, 207);
    stage.show();
    stage.setOnScreenForTesting(false);
    stage.apply(pellumModel(pellumIdleFace()), Content::fallback());
    EXPECT_FALSE(stage.installedLoops());
    stage.setOnScreenForTesting(true);
    EXPECT_TRUE(stage.installedLoops());
    stage.advanceForTesting(0.6);
    EXPECT_NE(stage.moment().haloOpacity, 0.75);
    EXPECT_GT(stage.moment().glows[0].radius, 0.34 * 45);
    stage.setOnScreenForTesting(false);
    EXPECT_FALSE(stage.installedLoops());
    EXPECT_EQ(stage.moment().haloOpacity, 0.75);

    stage.setOnScreenForTesting(true);
    // A still face installs no loops even on screen, so a second of time leaves the glows at rest.
    stage.apply(pellumModel(ivukit::IvuPellumFace::still()), Content::fallback());
    EXPECT_FALSE(stage.installedLoops());
    stage.advanceForTesting(1);
    EXPECT_NEAR(stage.moment().glows[0].radius, 0.34 * 45, 1e-9);
    EXPECT_NEAR(stage.moment().glows[1].opacity, 0.3, 1e-9);
}

// An equal content keeps the same core widget; a live content puts in a live view carrying the
// plan, and a still content a still view placed on the disc.
TEST_F(IvuPellumOrbTest, ContentSwitchesReplaceOrKeepTheCoreView) {
    IvuOrbStageView stage;
    stage.resize(207, 207);
    stage.apply(pellumModel(pellumIdleFace()), Content::fallback());
    QWidget* canvas = stage.nebulaView();
    stage.apply(pellumModel(pellumIdleFace()), Content::fallback());
    EXPECT_EQ(stage.nebulaView(), canvas);
    const auto plan = ivukit::IvuNebulaPlan::live(12, 1, 1);
    stage.apply(pellumModel(pellumIdleFace()), {Content::Kind::live, plan, ivukit::IvuNebulaPalette::ivu()});
    ASSERT_NE(qobject_cast<IvuNebulaLiveView*>(stage.nebulaView()), nullptr);
    EXPECT_EQ(qobject_cast<IvuNebulaLiveView*>(stage.nebulaView())->plan(), plan);
    const auto still = ivukit::IvuNebulaPlan::still(5.6, 0.32);
    stage.apply(pellumModel(pellumIdleFace()), {Content::Kind::still, still, ivukit::IvuNebulaPalette::ivu()});
    EXPECT_NE(qobject_cast<IvuStillOrbView*>(stage.nebulaView()), nullptr);
    EXPECT_EQ(stage.nebulaView()->geometry(), QRect(58, 58, 90, 90));
}

// Pressing moves the scale toward 0.94: partway there after 0.14 s, there after 0.34 s; releasing
// brings it back to 1 within 0.3 s.
TEST_F(IvuPellumOrbTest, ThePressScalesInAndBack) {
    IvuOrbStageView stage;
    stage.resize(207, 207);
    auto model = pellumModel(ivukit::IvuPellumFace::still());
    stage.apply(model, Content::fallback());
    model.pressed = true;
    stage.apply(model, Content::fallback());
    stage.advanceForTesting(0.14);
    EXPECT_LT(stage.moment().press, 1);
    EXPECT_GT(stage.moment().press, 0.94);
    stage.advanceForTesting(0.2);
    EXPECT_DOUBLE_EQ(stage.moment().press, 0.94);
    model.pressed = false;
    stage.apply(model, Content::fallback());
    stage.advanceForTesting(0.3);
    EXPECT_DOUBLE_EQ(stage.moment().press, 1);
}

TEST_F(IvuPellumOrbTest, TheSheenIsCachedAndEmptyForNoSize) {
    // A zero first size gives no image.
    EXPECT_FALSE(IvuOrbSheen::image(0, 10, 2, 2));
    const auto first = IvuOrbSheen::image(17, 12, 2.25, 2);
    const auto second = IvuOrbSheen::image(17, 12, 2.25, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->cacheKey(), second->cacheKey());
    // (17 + 2 × 7) × 2 = 62 and (12 + 2 × 7) × 2 = 52, taking the last argument, 2, as the factor.
    EXPECT_EQ(first->size(), QSize(62, 52));  // a margin of ceil(3 x 2.25) = 7 points
}

// Skipped without an engine or on a platform lacking OpenGL widgets; a thinking voice runs the
// live core at 30 frames per second.
TEST_F(IvuPellumOrbTest, TheLiveFaceDrawsItsCoreWhileShown) {
    const QString platform = QGuiApplication::platformName();
    if (!IvuNebulaEngine::isAvailable() || (platform != "xcb" && !platform.startsWith("wayland")))
        GTEST_SKIP() << "no OpenGL widgets here";
    IvuPellumOrbView orb(126);
    orb.setState(PellumKind::completeWithFindings);
    orb.setVoice(PellumVoice::of(PellumVoice::Kind::thinking));
    orb.show();
    auto* live = qobject_cast<IvuNebulaLiveView*>(orb.stage().nebulaView());
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return live->drawsForTesting() >= 2 && live->clock().tSim > 5.6; }));
    EXPECT_EQ(live->tickerFPS(), 30);
    EXPECT_TRUE(orb.stage().installedLoops());
    const QImage image = orb.grab().toImage();
    EXPECT_GT(qAlpha(image.pixel(orb.width() / 2, orb.height() / 2)), 100);
    image.save(testsupport::renderPath("ivu-pellum-live-thinking-126"));
    orb.hide();
    EXPECT_FALSE(live->running());
}

TEST_F(IvuPellumOrbTest, RendersInBothAppearances) {
    struct Row {
        PellumVoice voice;
        PellumKind state;
        double size;
        bool launcher;
        const char* name;
    };
    const Row rows[] = {
        {PellumVoice::speaking(0.8f), PellumKind::completeClean, 126, false, "speaking-126"},
        {PellumVoice::of(PellumVoice::Kind::idle), PellumKind::neverOpened, 90, true, "idle-never-opened-90"},
        {PellumVoice::listening(0.4f), PellumKind::completeWithFindings, 48, false, "listening-findings-48"},
    };
    for (const bool absent : {true, false}) {
        // The forced absence is lifted before isAvailable is asked, so the shader pass is skipped
        // only on a machine without an engine, not because of the previous pass.
        IvuNebulaEngine::forceAbsentForTesting(false);
        if (!absent && !IvuNebulaEngine::isAvailable()) continue;
        IvuNebulaEngine::forceAbsentForTesting(absent);
        for (const auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
            qevkitui::ActiveAppearance::shared().setForced(appearance);
            qevkitui::ActiveAppearance::shared().setReduceMotion(true);  // a steady picture
            for (const auto& row : rows) {
                IvuPellumOrbView orb(row.size);
                orb.setVoice(row.voice);
                orb.setState(row.state);
                orb.setLauncher(row.launcher);
                // Each name combines the row, the canvas or shader path and the appearance.
                const std::string name = std::string("ivu-pellum-") + row.name + (absent ? "-canvas" : "-shader") +
                                         (appearance == qevkit::Appearance::light ? "-light" : "-dark");
                const QImage drawn(QString::fromStdString(testsupport::renderAtOwnSize(orb, name)));
                EXPECT_TRUE(testsupport::drawnAtCentre(drawn)) << name;
                EXPECT_GT(testsupport::drawnShare(drawn), 0.2) << name;
            }
        }
    }
}

}  // namespace
}  // namespace ivukitui
