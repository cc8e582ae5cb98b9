#include <gtest/gtest.h>

#include <limits>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ivukit-ui/orb/view/ivu_orb_view.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/ivu_orb_appearance.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using Voice = ivukit::IvuVoiceState;
using OrbKind = qevkit::HonestState::Kind;

using IvuOrbViewTest = testsupport::IvuOrbAppearanceTest;

TEST_F(IvuOrbViewTest, LevelDimAndLabelFollowTheInputs) {
    IvuOrbView orb(90);
    struct Row {
        Voice voice;
        double level;
    };
    const Row rows[] = {
        {Voice::listening(-0.2f), 0},
        {Voice::speaking(1.7f), 1},
        {Voice::listening(std::numeric_limits<float>::quiet_NaN()), 1},
        {Voice::of(Voice::Kind::thinking), 0},
        {Voice::of(Voice::Kind::muted), 0},
    };
    for (const auto& row : rows) {
        orb.setVoice(row.voice);
        EXPECT_EQ(orb.stage().model().level, row.level);
    }
    orb.setState(OrbKind::neverOpened);
    EXPECT_DOUBLE_EQ(orb.stage().model().dim, 0.675);
    orb.setState(OrbKind::partiallyReviewed);
    EXPECT_DOUBLE_EQ(orb.stage().model().dim, 0.831);
    orb.setState(OrbKind::completeClean);
    orb.setVoice(Voice::of(Voice::Kind::idle));
    EXPECT_TRUE(orb.accessibleName().endsWith(QString::fromUtf8(" — Complete and clean")));
    orb.setVoice(Voice::listening(0.5f));
    EXPECT_TRUE(orb.accessibleName().endsWith(QString::fromUtf8(" — Complete and clean, listening")));
    EXPECT_EQ(orb.objectName(), "ivu-orb");
    EXPECT_TRUE(orb.stage().testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(IvuOrbViewTest, TheClockRunsOnlyOnScreenAboveThirtyTwoPointsWithMotion) {
    IvuOrbView orb(90);
    orb.stage().setOnScreenForTesting(true);
    orb.show();
    EXPECT_TRUE(orb.stage().loopsRunning());
    orb.stage().setOnScreenForTesting(false);
    EXPECT_FALSE(orb.stage().loopsRunning());
    orb.stage().setOnScreenForTesting(true);
    orb.setSize(32);
    EXPECT_FALSE(orb.stage().loopsRunning());
    orb.setSize(90);
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    orb.setVoice(Voice::speaking(1));  // the view reads the setting when rebuilt
    EXPECT_TRUE(orb.stage().model().reduceMotion);
    EXPECT_FALSE(orb.stage().loopsRunning());
    qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    orb.setVoice(Voice::speaking(1));
    orb.hide();
    EXPECT_FALSE(orb.stage().loopsRunning());
}

// The window is exposed after the show, and the stage inside it hears of it
// from the window itself.
TEST_F(IvuOrbViewTest, TheClockStartsWhenTheWindowIsExposedAfterTheShow) {
    IvuOrbView orb(90);
    orb.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orb.stage().loopsRunning(); }, 3000));
    orb.hide();
    EXPECT_FALSE(orb.stage().loopsRunning());
}

TEST_F(IvuOrbViewTest, APressEasesInFromWhereverItStands) {
    IvuOrbView orb(90);
    orb.stage().setOnScreenForTesting(true);
    orb.show();
    orb.setPressed(true);
    orb.stage().advanceForTesting(0.05);
    const double partway = orb.stage().pressScale();
    EXPECT_LT(partway, 1);
    EXPECT_GT(partway, 0.94);
    orb.setPressed(false);  // released early: starts from `partway`
    EXPECT_NEAR(orb.stage().pressScale(), partway, 0.01);
    orb.stage().advanceForTesting(1);
    EXPECT_DOUBLE_EQ(orb.stage().pressScale(), 1);
}

TEST_F(IvuOrbViewTest, RendersSizesAndStatesInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QWidget strip;
        strip.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&strip);
        const std::tuple<double, Voice, OrbKind> faces[] = {
            {24, Voice::of(Voice::Kind::idle), OrbKind::completeClean},
            {48, Voice::listening(0.6f), OrbKind::neverOpened},
            {82, Voice::speaking(1), OrbKind::partiallyReviewed},
            {126, Voice::of(Voice::Kind::thinking), OrbKind::completeWithFindings},
        };
        for (const auto& [size, voice, kind] : faces) {
            auto* orb = new IvuOrbView(size);
            orb->setVoice(voice);
            orb->setState(kind);
            orb->setFixedSize(orb->sizeHint());
            orb->stage().setOnScreenForTesting(true);
            row->addWidget(orb);
        }
        strip.show();
        for (auto* orb : strip.findChildren<IvuOrbView*>()) orb->stage().advanceForTesting(1.3);
        testsupport::renderToPng(strip,
                                 appearance == qevkit::Appearance::dark ? "ivu_orb_view_dark" : "ivu_orb_view_light");
        // Every size draws its face, none cut by the strip.
        for (const std::string& cut : testsupport::cutWidgets(strip)) ADD_FAILURE() << cut;
        for (auto* orb : strip.findChildren<IvuOrbView*>())
            EXPECT_TRUE(testsupport::drawnAtCentre(orb->grab().toImage())) << orb->width();
    }
}

}  // namespace
}  // namespace ivukitui
