/*
 * Exercises the floating orb window. It checks the window's flags and click mask, and that all
 * drawing stays inside that mask while animating. It checks the travel rule that tells a click
 * from a drag, and how the chip words listening and review states. It checks the context menu that
 * ivuOrbMenu builds, and the background with and without a compositor. Finally it renders sheets
 * of faces in both appearances. Each test builds its own IvuFloatingOrb. Compositor overrides are
 * cleared at the end of the test that sets them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include "ivukit-ui/orb/floating/ivu_floating_orb.h"
#include "ivukit-ui/orb/floating/ivu_orb_menu.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/compositing.h"
#include "support/ivu_orb_appearance.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"

namespace ivukitui {
namespace {

using Voice = ivukit::IvuVoiceState;
using FloatKind = qevkit::HonestState::Kind;

using IvuFloatingOrbTest = testsupport::IvuOrbAppearanceTest;

TEST_F(IvuFloatingOrbTest, TheWindowFloatsWithoutFocusAndMasksToDiscAndChip) {
    IvuFloatingOrb panel;
    const auto flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Tool));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    // The disc's square starts at (66, 76) and is 101 points across, so (116, 126) = (66 + 50, 76
    // + 50) is its centre. The tests below use that point.
    EXPECT_EQ(panel.size(), QSize(233, 243));

    panel.setState(FloatKind::completeClean);
    const QRegion mask = panel.clickMask();
    EXPECT_TRUE(mask.contains(QPoint(116, 76 + 50)));              // the disc's centre
    EXPECT_FALSE(mask.contains(QPoint(3, 3)));                     // a transparent corner
    EXPECT_FALSE(mask.contains(QPoint(66 + 2, 76 + 2)));           // the disc's square, outside its circle
    EXPECT_TRUE(mask.contains(panel.chip().geometry().center()));  // the chip
    // refreshMask() reports false when the shape is unchanged, so the mask is not set again.
    EXPECT_FALSE(panel.refreshMask());                             // unchanged: not set again
    panel.setState(std::nullopt);                                  // no chip any more
    // With no state there is no chip, so a point 10 below the disc's bottom, 76 + 101 + 10, is no
    // longer clickable.
    EXPECT_FALSE(panel.clickMask().contains(QPoint(116, 76 + 101 + 10)));
    ASSERT_TRUE(panel.chipFrame() == std::nullopt);
    // A live microphone brings the chip back even without a state.
    panel.setMicLive(true);
    ASSERT_TRUE(panel.chipFrame().has_value());
    // The chip hangs under the disc: in window coordinates it is below it.
    EXPECT_LT(panel.chipFrame()->maxY(), panel.panelGeometry().orbInPanel().minY());
}

// The click shape is the window's, so the orb's frames are painted without
// a clip; that shows nothing more only while the orb draws nothing outside
// the shape, at the halo's and the voice glow's widest too.
TEST_F(IvuFloatingOrbTest, TheShapeIsTheWindowsAndTheOrbDrawsNothingOutsideIt) {
    IvuFloatingOrb panel;
    panel.setState(FloatKind::completeClean);
    panel.setVoice(Voice::speaking(1.0f));
    IvuCouncilStageView& stage = panel.orb().stage();
    // Marks the stage as on screen so advanceForTesting() moves its animation.
    stage.setOnScreenForTesting(true);
    panel.show();
    ASSERT_NE(panel.windowHandle(), nullptr);
    // The shape is set on the native window; the widget's own mask stays empty.
    EXPECT_EQ(panel.windowHandle()->mask(), panel.clickMask());
    EXPECT_TRUE(panel.mask().isEmpty());
    // Every sampled frame is checked twice, the second time with the button held on the disc's
    // centre.
    for (const bool pressed : {false, true}) {
        if (pressed) QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(116, 76 + 50));
        for (const double at : {0.0, 1.4, 2.8, 4.2}) {
            stage.advanceForTesting(at);
            QImage drawn(panel.size(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            panel.render(&drawn, {}, {}, QWidget::DrawChildren);
            int outside = 0, inkedInside = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    // Any pixel with nonzero alpha counts as ink, tallied inside or outside the
                    // click mask.
                    const bool inked = qAlpha(drawn.pixel(x, y)) > 0;
                    if (panel.clickMask().contains(QPoint(x, y)))
                        inkedInside += inked;
                    else
                        outside += inked;
                }
            EXPECT_EQ(outside, 0) << "at " << at << "s, pressed " << pressed;
            // More than 5000 inked pixels inside keeps an empty render from passing the outside
            // check.
            EXPECT_GT(inkedInside, 5000) << "at " << at << "s, pressed " << pressed;
        }
    }
}

TEST_F(IvuFloatingOrbTest, UnderSixPointsOfTravelClicksAndSixDrags) {
    struct Row {
        int travel;  // whole points: the event positions are whole
        bool clicks;
    };
    // Travel of 5 points must still click; travel of 6 must start a drag.
    for (const Row row : {Row{5, true}, Row{6, false}}) {
        IvuFloatingOrb panel;
        panel.show();
        int clicks = 0, drags = 0;
        std::vector<bool> presses;
        panel.onClick = [&] { ++clicks; };
        panel.onDragBegan = [&] { ++drags; };
        panel.onPress = [&](bool down) { presses.push_back(down); };
        const QPoint centre(116, 126);
        QTest::mousePress(&panel, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(panel.pressed());
        // A move with the left button held, sent straight to the window with matching local and
        // global positions.
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(row.travel, 0)),
                         panel.mapToGlobal(QPointF(centre + QPoint(row.travel, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, centre + QPoint(row.travel, 0));
        EXPECT_EQ(clicks, row.clicks ? 1 : 0) << row.travel;
        EXPECT_EQ(drags, row.clicks ? 0 : 1) << row.travel;
        // onPress reports true on press and false on release.
        ASSERT_FALSE(presses.empty());
        EXPECT_TRUE(presses.front());
        EXPECT_FALSE(presses.back());
    }
    // 5.9 points: the rule itself, below whole-pixel events.
    ivukit::IvuOrbPress press;
    press.down({0, 0});
    EXPECT_EQ(press.moved({5.9, 0}), ivukit::IvuOrbPress::Outcome::none);
    EXPECT_TRUE(press.up());
}

TEST_F(IvuFloatingOrbTest, AClickOutsideTheDiscIsNotTaken) {
    IvuFloatingOrb panel;
    panel.show();
    int clicks = 0;
    panel.onClick = [&] { ++clicks; };
    // The corner is outside the click mask, so the click does not reach onClick.
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 0);
}

TEST_F(IvuFloatingOrbTest, ListeningWithoutTheMicrophoneDrawsIdleAndTheChipSaysWhy) {
    IvuFloatingOrb panel;
    panel.setListeningWord("Listening");
    // A listening voice without a live microphone is drawn as idle.
    panel.setVoice(Voice::listening(0.8f));
    EXPECT_EQ(panel.orb().voice().kind, Voice::Kind::idle);
    panel.setMicLive(true);
    EXPECT_EQ(panel.orb().voice().kind, Voice::Kind::listening);
    EXPECT_EQ(panel.chip().leadingGlyph(), "mic");
    EXPECT_EQ(panel.chip().text(), "Listening");
    EXPECT_EQ(panel.chip().accessibleName(), "Listening");
    panel.setMicLive(false);
    panel.setVoice(Voice::speaking(0.4f));
    panel.setState(FloatKind::completeWithFindings);
    EXPECT_EQ(panel.chip().leadingGlyph(), "waveform");
    EXPECT_EQ(panel.chip().text(), "Complete with findings");
    // For a review state the chip has no accessible name of its own.
    EXPECT_EQ(panel.chip().accessibleName(), "");
    // The chip fades in once shown; under reduce motion it is there at once.
    EXPECT_EQ(panel.chipOpacity(), 0);
    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    EXPECT_EQ(panel.chipOpacity(), 1);
}

TEST_F(IvuFloatingOrbTest, TheMenuHoldsBackHideWhileListening) {
    const auto copy = IvuOrbPanelCopy::localised();
    int hides = 0, stops = 0;
    std::optional<ivukit::IvuOrbPlacement> chosen;
    std::optional<ivukit::IvuOrbSize> sized;
    IvuOrbPanelActions actions;
    actions.hide = [&] { ++hides; };
    actions.stopListening = [&] { ++stops; };
    // Builds a menu with bottom right and large already chosen. The callbacks record the placement
    // and size picked from it.
    const auto build = [&](bool micLive, const IvuOrbPanelCopy& c) {
        return std::unique_ptr<QMenu>(ivuOrbMenu(
            c, micLive, actions, ivukit::IvuOrbPlacement::bottomRight,
            [&](ivukit::IvuOrbPlacement mode) { chosen = mode; }, ivukit::IvuOrbSize::large,
            [&](ivukit::IvuOrbSize size) { sized = size; }));
    };
    const auto live = build(true, copy);
    auto* hide = live->findChild<QAction*>("ivu-orb-menu-hide");
    ASSERT_TRUE(hide);
    // While the microphone is live, the hide item is disabled and its text explains why.
    EXPECT_FALSE(hide->isEnabled());
    EXPECT_EQ(hide->text(), "The orb stays while the microphone is on");
    const auto items = live->actions();
    ASSERT_GE(items.size(), 3);
    // The stop-listening item sits second in the live menu.
    EXPECT_EQ(items[1]->objectName(), "ivu-orb-menu-stop-listening");
    items[1]->trigger();
    EXPECT_EQ(stops, 1);

    const auto quiet = build(false, copy);
    EXPECT_EQ(quiet->findChild<QAction*>("ivu-orb-menu-stop-listening"), nullptr);
    auto* quietHide = quiet->findChild<QAction*>("ivu-orb-menu-hide");
    EXPECT_TRUE(quietHide->isEnabled());
    EXPECT_EQ(quietHide->text(), "Hide the floating orb");
    quietHide->trigger();
    EXPECT_EQ(hides, 1);
    auto* position = quiet->findChild<QMenu*>("ivu-orb-menu-position");
    ASSERT_TRUE(position);
    QStringList places, checked;
    for (auto* action : position->actions()) {
        if (action->objectName() == "ivu-orb-menu-place") places << action->text();
        if (action->isChecked()) checked << action->data().toString();
    }
    EXPECT_EQ(places,
              (QStringList{"Roam freely", "Where I left it", "Bottom right", "Bottom left", "Top right", "Top left"}));
    // The checked items carry the data of the current choices: br for bottom right and large for
    // the size.
    EXPECT_EQ(checked, (QStringList{"br", "large"}));
    // The first item of the position menu is roam.
    position->actions().first()->trigger();
    EXPECT_EQ(chosen, ivukit::IvuOrbPlacement::roam);

    auto noSizes = copy;
    // A size word that is always empty drops every size item while all six places stay.
    noSizes.sizeWord = [](ivukit::IvuOrbSize) { return std::string(); };
    const auto withoutSizes = build(false, noSizes);
    EXPECT_EQ(withoutSizes->findChildren<QAction*>("ivu-orb-menu-size").size(), 0);
    EXPECT_EQ(withoutSizes->findChildren<QAction*>("ivu-orb-menu-place").size(), 6);
    auto noPosition = copy;
    // With no position title the whole submenu goes, and the size items with it.
    noPosition.position.clear();
    const auto withoutPosition = build(false, noPosition);
    EXPECT_EQ(withoutPosition->findChild<QMenu*>("ivu-orb-menu-position"), nullptr);
    EXPECT_EQ(withoutPosition->findChildren<QAction*>("ivu-orb-menu-size").size(), 0);
}

// Without a compositor a translucent window shows unblended black where it
// paints nothing and keeps what it painted before: the orb then sits on an
// opaque page in the window colour.
TEST_F(IvuFloatingOrbTest, TheWindowIsTranslucentOnlyOverACompositor) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        for (const bool composites : {true, false}) {
            // Each appearance is rendered once as if composited and once as if not, on a new
            // window each time.
            qevkitui::Compositing::setCheckForTesting([composites] { return composites; });
            IvuFloatingOrb panel;
            panel.setState(FloatKind::completeClean);
            EXPECT_EQ(panel.testAttribute(Qt::WA_TranslucentBackground), composites);
            QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            panel.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            // The point (3, 3) lies outside the disc, on the page behind the orb.
            const QColor corner = image.pixelColor(3, 3);
            if (composites) {
                EXPECT_EQ(corner.alpha(), 0);
            } else {
                EXPECT_EQ(corner, panel.palette().color(QPalette::Window));
                EXPECT_EQ(corner, qevkitui::ActiveAppearance::palette(appearance).color(QPalette::Window));
            }
            // The orb is drawn either way.
            EXPECT_GT(image.pixelColor(116, 126).alpha(), 200);
            const std::string name = std::string("ivu_floating_orb_") + (composites ? "composited_" : "opaque_") +
                                     (appearance == qevkit::Appearance::dark ? "dark" : "light");
            ASSERT_TRUE(image.save(testsupport::renderPath(name)));
        }
    }
    qevkitui::Compositing::setCheckForTesting(std::nullopt);
}

TEST_F(IvuFloatingOrbTest, RendersTheFaceWithItsChipInBothAppearances) {
    for (const auto appearance : {qevkit::Appearance::dark, qevkit::Appearance::light}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        const std::string theme = appearance == qevkit::Appearance::dark ? "dark" : "light";
        // Each cell is 296 wide, the large window's 290 plus the 6-point gap between faces, and
        // 310 is enough for its 302 height.
        QImage sheet(3 * 296, 310, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(appearance == qevkit::Appearance::dark ? QColor(0x1a, 0x1a, 0x20) : QColor(0xf5, 0xf5, 0xf7));
        QPainter painter(&sheet);
        int x = 0;
        const std::tuple<ivukit::IvuOrbSize, Voice, std::optional<FloatKind>, bool> faces[] = {
            {ivukit::IvuOrbSize::small, Voice::listening(0.6f), std::nullopt, true},
            {ivukit::IvuOrbSize::medium, Voice::speaking(0.8f), FloatKind::partiallyReviewed, false},
            {ivukit::IvuOrbSize::large, Voice::of(Voice::Kind::idle), FloatKind::completeClean, false},
        };
        // Each face sets an orb size, a voice, an optional state and the microphone flag.
        for (const auto& [size, voice, state, mic] : faces) {
            IvuFloatingOrb panel;
            panel.setListeningWord("Listening");
            panel.setOrbSize(size);
            panel.setVoice(voice);
            panel.setState(state);
            panel.setMicLive(mic);
            panel.setLabelShown(true);
            // A render clips to the mask and moves its bounds to the origin: draw the whole face.
            QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The face is drawn in the middle of its window, and its chip's word is whole.
            EXPECT_TRUE(testsupport::drawnAtCentre(image)) << x;
            // Reports every widget whose content is cut, one failure each.
            for (const std::string& cut : testsupport::cutWidgets(panel)) ADD_FAILURE() << cut;
            painter.drawImage(x, 0, image);
            painter.setPen(QColor(128, 128, 128, 90));
            // The outline marks the window's bounds on the sheet.
            painter.drawRect(x, 0, image.width() - 1, image.height() - 1);  // the window's edge
            x += image.width() + 6;
        }
        painter.end();
        ASSERT_TRUE(sheet.save(testsupport::renderPath("ivu_floating_orb_" + theme)));
    }
}

}  // namespace
}  // namespace ivukitui
