/*
 * Tests the orb view and the council stage inside it. It checks how the voice input sets the
 * level, how the state sets the dim and the accessible name, and when the animation clock runs.
 * The clock depends on being on screen, on size, on reduced motion, on hiding and on the window
 * being exposed. Other tests cover how a press eases and changes the timer, and that each clock
 * tick paints at once. The stage's ready drawing is compared pixel by pixel with the art layers
 * composed one by one. Several sizes and states are rendered in both appearances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ivukit-ui/orb/art/ivu_council_art.h"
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

// A 90-point orb, above the 32-point limit at which the clock stops.
TEST_F(IvuOrbViewTest, LevelDimAndLabelFollowTheInputs) {
    IvuOrbView orb(90);
    struct Row {
        Voice voice;
        double level;
    };
    // Expected levels: listening at -0.2 clamps to 0, speaking at 1.7 clamps to 1, a NaN listening
    // level gives 1, and thinking and muted give 0.
    const Row rows[] = {
        {Voice::listening(-0.2f), 0},
        {Voice::speaking(1.7f), 1},
        {Voice::listening(std::numeric_limits<float>::quiet_NaN()), 1},
        {Voice::of(Voice::Kind::thinking), 0},
        {Voice::of(Voice::Kind::muted), 0},
    };
    for (const auto& row : rows) {
        orb.setVoice(row.voice);
        // Exact comparison is fine because every expected level is exactly 0 or 1.
        EXPECT_EQ(orb.stage().model().level, row.level);
    }
    orb.setState(OrbKind::neverOpened);
    // DOUBLE_EQ allows only a few units in the last place, so any change to the per-state dim
    // values breaks these checks.
    EXPECT_DOUBLE_EQ(orb.stage().model().dim, 0.675);
    orb.setState(OrbKind::partiallyReviewed);
    EXPECT_DOUBLE_EQ(orb.stage().model().dim, 0.831);
    orb.setState(OrbKind::completeClean);
    orb.setVoice(Voice::of(Voice::Kind::idle));
    // The accessible name ends with the state's label, and while listening it gains ", listening".
    EXPECT_TRUE(orb.accessibleName().endsWith(QString::fromUtf8(" — Complete and clean")));
    orb.setVoice(Voice::listening(0.5f));
    EXPECT_TRUE(orb.accessibleName().endsWith(QString::fromUtf8(" — Complete and clean, listening")));
    EXPECT_EQ(orb.objectName(), "ivu-orb");
    // The stage passes mouse events through to the orb view beneath it.
    EXPECT_TRUE(orb.stage().testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(IvuOrbViewTest, TheClockRunsOnlyOnScreenAboveThirtyTwoPointsWithMotion) {
    IvuOrbView orb(90);
    // Forces the on-screen flag, so the clock depends only on showing, size and motion and not on
    // a real expose event.
    orb.stage().setOnScreenForTesting(true);
    orb.show();
    EXPECT_TRUE(orb.stage().loopsRunning());
    orb.stage().setOnScreenForTesting(false);
    EXPECT_FALSE(orb.stage().loopsRunning());
    orb.stage().setOnScreenForTesting(true);
    // At exactly 32 the clock stops, so running needs a size strictly above 32.
    orb.setSize(32);
    EXPECT_FALSE(orb.stage().loopsRunning());
    orb.setSize(90);
    // Reduced motion stops the loops even at 90 points while on screen and shown.
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    orb.setVoice(Voice::speaking(1));  // the view reads the setting when rebuilt
    EXPECT_TRUE(orb.stage().model().reduceMotion);
    EXPECT_FALSE(orb.stage().loopsRunning());
    qevkitui::ActiveAppearance::shared().setReduceMotion(false);
    orb.setVoice(Voice::speaking(1));
    // Hiding stops the loops even with motion allowed and the flag still forced on.
    orb.hide();
    EXPECT_FALSE(orb.stage().loopsRunning());
}

// The window is exposed after the show, and the stage inside it hears of it
// from the window itself.
TEST_F(IvuOrbViewTest, TheClockStartsWhenTheWindowIsExposedAfterTheShow) {
    IvuOrbView orb(90);
    orb.show();
    // Without the forced flag, waits up to 3000 ms for the real expose event to start the clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return orb.stage().loopsRunning(); }, 3000));
    orb.hide();
    EXPECT_FALSE(orb.stage().loopsRunning());
}

TEST_F(IvuOrbViewTest, APressEasesInFromWhereverItStands) {
    IvuOrbView orb(90);
    orb.stage().setOnScreenForTesting(true);
    orb.show();
    orb.setPressed(true);
    // After 0.05 s the scale is partway: below 1 but still above 0.94.
    orb.stage().advanceForTesting(0.05);
    const double partway = orb.stage().pressScale();
    EXPECT_LT(partway, 1);
    EXPECT_GT(partway, 0.94);
    orb.setPressed(false);  // released early: starts from `partway`
    // The tolerance of 0.01 shows the release picks up from the current scale and does not jump
    // back to 1.
    EXPECT_NEAR(orb.stage().pressScale(), partway, 0.01);
    // One second is enough for the scale to settle back to exactly 1.
    orb.stage().advanceForTesting(1);
    EXPECT_DOUBLE_EQ(orb.stage().pressScale(), 1);
}

// The loops move a tenth of a pixel a frame at 30 frames a second: they tick
// at the low end of the motion's range, a press at the high end.
TEST_F(IvuOrbViewTest, TheLoopsTickCalmlyAndAPressQuickly) {
    IvuOrbView orb(101);
    orb.stage().setOnScreenForTesting(true);
    orb.show();
    ASSERT_TRUE(orb.stage().loopsRunning());
    // The interval is in milliseconds with integer division; at 30 frames a second, for example,
    // it would be 33.
    EXPECT_EQ(orb.stage().clockInterval(), 1000 / IvuCouncilStageView::calmFramesPerSecond);
    EXPECT_EQ(orb.stage().clockType(), Qt::CoarseTimer);  // wakes with the other stages
    orb.setPressed(true);
    // A press switches to the full frame rate and a precise timer while the loops keep running.
    EXPECT_EQ(orb.stage().clockInterval(), 1000 / IvuCouncilStageView::framesPerSecond);
    EXPECT_EQ(orb.stage().clockType(), Qt::PreciseTimer);
    EXPECT_TRUE(orb.stage().loopsRunning());
    orb.stage().advanceForTesting(1);  // the press has settled
    EXPECT_EQ(orb.stage().clockInterval(), 1000 / IvuCouncilStageView::calmFramesPerSecond);
    EXPECT_EQ(orb.stage().clockType(), Qt::CoarseTimer);
    EXPECT_TRUE(orb.stage().loopsRunning());
}

// Counts the events of one type an object receives.
class EventCount : public QObject {
public:
    // Installs itself as an event filter on the watched object at construction. It returns false,
    // so every event still reaches the watched object.
    EventCount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

// A beat of the loops' clock paints its frame before it returns, rather
// than queueing an update for another turn of the event loop.
TEST_F(IvuOrbViewTest, ALoopsFrameIsPaintedInItsOwnBeat) {
    IvuOrbView orb(101);
    orb.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return orb.stage().loopsRunning(); }, 3000));
    // Lets the paints from showing finish first, so they are not counted.
    QTest::qWait(50);  // past the paints of the show
    EventCount paints(&orb.stage(), QEvent::Paint);
    // Each tick is expected to deliver exactly one paint event before it returns.
    orb.stage().clockTickForTesting();
    EXPECT_EQ(paints.count, 1);
    orb.stage().clockTickForTesting();
    EXPECT_EQ(paints.count, 2);
}

// What the stage draws from its ready images matches the mark drawn layer by
// layer, at moments across the loops, with and without the voice.
TEST_F(IvuOrbViewTest, TheReadyDrawingMatchesTheLayersDrawnOneByOne) {
    using Part = IvuCouncilArt::Part;
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        for (const auto& [voice, kind] : {std::pair{Voice::of(Voice::Kind::idle), OrbKind::completeClean},
                                          std::pair{Voice::speaking(0.7f), OrbKind::partiallyReviewed}}) {
            IvuOrbView orb(101);
            orb.setVoice(voice);
            orb.setState(kind);
            IvuCouncilStageView& stage = orb.stage();
            stage.setOnScreenForTesting(true);
            orb.show();
            for (const double at : {0.0, 1.3, 2.8, 4.1, 17.9}) {
                // The stage's frame is taken at each of these moments, in seconds, before the
                // render.
                stage.advanceForTesting(at);
                QImage drawn(stage.size(), QImage::Format_ARGB32_Premultiplied);
                drawn.fill(Qt::transparent);
                // Renders without the background into a transparent image, so it compares directly
                // with the layers composed on transparency.
                stage.render(&drawn, {}, {}, QWidget::DrawChildren);

                QImage expected(stage.size(), QImage::Format_ARGB32_Premultiplied);
                expected.fill(Qt::transparent);
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                // Draws around the centre in a square whose side is the shorter edge, so the art
                // keeps its aspect.
                painter.translate(stage.width() / 2.0, stage.height() / 2.0);
                const double side = std::min(stage.width(), stage.height());
                const QRectF square(-side / 2, -side / 2, side, side);
                const auto& model = stage.model();
                const auto& f = stage.frame();
                // Asks for the art at the square's side with the model's theme and dim. It asserts
                // the image exists even for an invisible layer, and only then skips the layer.
                // Opacity above 1 is capped, and the turn is converted from radians to degrees.
                const auto layer = [&](Part part, double opacity, double scale, double turn) {
                    const auto image = IvuCouncilArt::image(part, static_cast<int>(side), model.theme, model.dim);
                    ASSERT_TRUE(image.has_value());
                    if (opacity <= 0) return;
                    painter.save();
                    painter.setOpacity(std::min(opacity, 1.0));
                    painter.rotate(turn * 180 / M_PI);
                    painter.scale(scale, scale);
                    painter.drawImage(square, *image);
                    painter.restore();
                };
                // Back to front: halo, voice glow (halo art again), arcs, then the orb's lower
                // part, light and upper part, which all share the breath scale and orb turn.
                layer(Part::halo, f.haloOpacity, f.haloScale, 0);
                layer(Part::halo, f.voiceGlowOpacity, f.voiceGlowScale, 0);
                layer(Part::arcs, 1, 1, f.arcsTurn);
                layer(Part::orbBelow, 1, f.breathScale, f.orbTurn);
                layer(Part::light, f.lightOpacity, f.breathScale, f.orbTurn);
                layer(Part::orbAbove, 1, f.breathScale, f.orbTurn);
                painter.end();

                // worst is the largest difference in any channel of any pixel, and the mean is
                // taken over every pixel. Limits of 24 and 1.0 leave room for resampling
                // differences.
                int worst = 0;
                double total = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x) {
                        const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                        worst = std::max(worst, d);
                        total += d;
                    }
                const double mean = total / (drawn.width() * drawn.height());
                EXPECT_LE(worst, 24) << "at " << at << "s";
                EXPECT_LE(mean, 1.0) << "at " << at << "s";
                // Something was drawn: the planet's centre is opaque.
                EXPECT_GT(qAlpha(drawn.pixel(drawn.width() / 2, drawn.height() / 2)), 200) << "at " << at << "s";
            }
        }
    }
}

TEST_F(IvuOrbViewTest, RendersSizesAndStatesInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QWidget strip;
        strip.setAutoFillBackground(true);
        auto* row = new QHBoxLayout(&strip);
        // Four faces from 24 to 126 points, each with its own voice and state.
        const std::tuple<double, Voice, OrbKind> faces[] = {
            {24, Voice::of(Voice::Kind::idle), OrbKind::completeClean},
            {48, Voice::listening(0.6f), OrbKind::neverOpened},
            {82, Voice::speaking(1), OrbKind::partiallyReviewed},
            {126, Voice::of(Voice::Kind::thinking), OrbKind::completeWithFindings},
        };
        for (const auto& [size, voice, kind] : faces) {
            // Created without a parent; addWidget reparents each orb to the strip, which then owns
            // it.
            auto* orb = new IvuOrbView(size);
            orb->setVoice(voice);
            orb->setState(kind);
            // Fixed to the size hint, so the layout neither stretches nor squeezes the orb.
            orb->setFixedSize(orb->sizeHint());
            orb->stage().setOnScreenForTesting(true);
            row->addWidget(orb);
        }
        strip.show();
        // Every orb is advanced to the same moment in the loops before rendering.
        for (auto* orb : strip.findChildren<IvuOrbView*>()) orb->stage().advanceForTesting(1.3);
        testsupport::renderToPng(strip,
                                 appearance == qevkit::Appearance::dark ? "ivu_orb_view_dark" : "ivu_orb_view_light");
        // Every size draws its face, none cut by the strip.
        for (const std::string& cut : testsupport::cutWidgets(strip)) ADD_FAILURE() << cut;
        // Each orb's own grab must show drawing at its centre, and a failure reports that orb's
        // width.
        for (auto* orb : strip.findChildren<IvuOrbView*>())
            EXPECT_TRUE(testsupport::drawnAtCentre(orb->grab().toImage())) << orb->width();
    }
}

}  // namespace
}  // namespace ivukitui
