/*
 * Tests IvuOrbPanelController. It covers when the orb shows and where the window first goes. It
 * covers how size changes, drags and placement choices move the window and what they store in the
 * position file under the test folder. It also covers popovers, the accessible label, the click
 * mask, keeping the orb on screen, and roaming under reduce motion. make() builds a controller
 * whose only action counts opens. shown() gives an input that is visible, hosted and read, at a
 * chosen size. discCentre() turns the disc's panel geometry into global Qt coordinates so centres
 * can be compared across resizes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "ivukit-ui/orb/floating/ivu_desktop.h"
#include "ivukit-ui/orb/panel/ivu_orb_panel_controller.h"
#include "qevkit-ui/kit/active_appearance.h"
#include "support/ivu_orb_appearance.h"
#include "support/test_env.h"

namespace ivukitui {
namespace {

using PanelKind = qevkit::HonestState::Kind;

class IvuOrbPanelControllerTest : public testsupport::IvuOrbAppearanceTest {
protected:
    std::string folder = testsupport::TestEnv::current().root + "/ivu";
    int opens = 0;

    // Every controller made here shares one folder, so stored positions carry over unless the
    // folder is removed.
    std::unique_ptr<IvuOrbPanelController> make() {
        IvuOrbPanelActions actions;
        actions.open = [this] { ++opens; };
        return std::make_unique<IvuOrbPanelController>(actions, IvuOrbPanelCopy::localised(), folder);
    }
    static ivukit::IvuOrbPanelInput shown(ivukit::IvuOrbSize size = ivukit::IvuOrbSize::medium) {
        ivukit::IvuOrbPanelInput input;
        input.orbVisible = true;
        input.hosting = true;
        input.state = PanelKind::completeClean;
        input.size = size;
        return input;
    }
    // The disc's y is measured up from the window's bottom. frame.bottom() + 1 is that bottom
    // edge, and subtracting disc.y plus half the disc's height gives the centre's Qt y.
    static QPointF discCentre(IvuOrbPanelController& controller) {
        const auto disc = controller.window()->panelGeometry().orbInPanel();
        const QRect frame = controller.window()->frameGeometry();
        return {frame.x() + disc.x + disc.width / 2, frame.bottom() + 1 - (disc.y + disc.height / 2)};
    }
};

TEST_F(IvuOrbPanelControllerTest, ShowsWhenTheMicrophoneIsLiveOrWhenWantedHostedAndRead) {
    struct Row {
        bool orbVisible, micLive, hosting;
        std::optional<PanelKind> state;
        bool shows;
    };
    const Row rows[] = {
        {false, true, false, std::nullopt, true},               // a live microphone always shows the orb
        {true, false, true, std::nullopt, false},               // no review state read yet
        {true, false, true, PanelKind::completeClean, true},    // wanted, hosted and read
        {true, false, false, PanelKind::completeClean, false},  // another process hosts the voice
        {false, false, true, PanelKind::completeClean, false},  // the user hid it
    };
    // A fresh controller for each row, so no row sees an earlier row's window.
    for (const Row& row : rows) {
        auto controller = make();
        ivukit::IvuOrbPanelInput input;
        input.orbVisible = row.orbVisible;
        input.micLive = row.micLive;
        input.hosting = row.hosting;
        input.state = row.state;
        controller->update(input);
        EXPECT_EQ(controller->isShowing(), row.shows);
        EXPECT_EQ(controller->orbFrame().has_value(), row.shows);
    }
}

TEST_F(IvuOrbPanelControllerTest, WithNoFileTheWindowStarts24PointsInFromTheMainScreensCorner) {
    auto controller = make();
    controller->update(shown());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = controller->window()->frameGeometry();
    // QRect's right and bottom are inclusive, hence the + 1 on both sides.
    EXPECT_EQ(frame.right() + 1, available.right() + 1 - 24);
    EXPECT_EQ(frame.bottom() + 1, available.bottom() + 1 - 24);
    // Placing is no move of the user's: nothing is stored.
    EXPECT_EQ(controller->position().load(), ivukit::IvuOrbPanelPosition::Stored{});
}

TEST_F(IvuOrbPanelControllerTest, ASizeChangeKeepsTheOrbsCentreAndAnEqualOneMovesNothing) {
    auto controller = make();
    controller->update(shown());
    controller->move({200, 200});
    const QPoint before = controller->window()->pos();
    // An update with the same size leaves the window where it was moved.
    controller->update(shown());
    EXPECT_EQ(controller->window()->pos(), before);
    const QPointF centre = discCentre(*controller);
    controller->update(shown(ivukit::IvuOrbSize::large));
    // Large gives a 290 by 302 window, against 233 by 243 at medium.
    EXPECT_EQ(controller->window()->size(), QSize(290, 302));
    const QPointF after = discCentre(*controller);
    EXPECT_NEAR(after.x(), centre.x(), 1.0);
    EXPECT_NEAR(after.y(), centre.y(), 1.0);
    // In "where I left it" the resize stores its own origin.
    const auto stored = controller->position().load();
    ASSERT_TRUE(stored.last.has_value());
    // The stored origin is measured up from the screen's bottom. down() with the new size maps it
    // back to the window's Qt position.
    EXPECT_EQ(IvuDesktop::down({stored.last->x, stored.last->y, 290, 302}).topLeft(), controller->window()->pos());
}

TEST_F(IvuOrbPanelControllerTest, ADragSwitchesToFreeAndStoresWhereItLanded) {
    auto controller = make();
    controller->update(shown());
    controller->choosePlacement(ivukit::IvuOrbPlacement::bottomRight);
    EXPECT_EQ(controller->position().load().mode, ivukit::IvuOrbPlacement::bottomRight);
    // A corner choice records the mode but no position for any screen arrangement.
    EXPECT_TRUE(controller->position().load().byArrangement.empty());  // the corner move stored nothing

    // Starting a drag switches the mode to free before the window moves. The move that follows is
    // stored as the one entry for the current screen arrangement.
    controller->window()->onDragBegan();
    EXPECT_EQ(controller->placement(), ivukit::IvuOrbPlacement::free);
    controller->window()->move(150, 120);
    QCoreApplication::processEvents();
    const auto stored = controller->position().load();
    EXPECT_EQ(stored.mode, ivukit::IvuOrbPlacement::free);
    ASSERT_EQ(stored.byArrangement.size(), 1u);
    const auto& origin = stored.byArrangement.begin()->second;
    EXPECT_EQ(IvuDesktop::down({origin.x, origin.y, 233, 243}).topLeft(), QPoint(150, 120));
}

TEST_F(IvuOrbPanelControllerTest, ChoosingTheCurrentModeWritesNothing) {
    auto controller = make();
    controller->update(shown());
    const QPoint at = controller->window()->pos();
    controller->choosePlacement(ivukit::IvuOrbPlacement::free);
    // Free is already the mode, so choosing it neither writes the position file nor moves the
    // window.
    EXPECT_FALSE(std::filesystem::exists(controller->position().filePath()));
    EXPECT_EQ(controller->window()->pos(), at);
    controller->choosePlacement(ivukit::IvuOrbPlacement::topLeft);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto geometry = controller->window()->panelGeometry();
    const auto disc = geometry.orbInPanel();
    // The disc keeps 22 points from the top and the left.
    EXPECT_EQ(controller->window()->x() + static_cast<int>(disc.x), available.x() + 22);
    // The vertical check goes through the face's top padding and allows one point, where the
    // horizontal check is exact.
    EXPECT_NEAR(controller->window()->y() + geometry.faceTopPadding(), available.y() + 22, 1.0);
}

TEST_F(IvuOrbPanelControllerTest, PopoversOpenOnlyAtAVisibleOrbAndOneAtATime) {
    auto controller = make();
    auto* lonely = new QLabel("chat");
    // Before the first update there is no window, so the popover is refused.
    EXPECT_FALSE(controller->showPopover(lonely));  // no window yet
    controller->update(shown());
    EXPECT_TRUE(controller->showPopover(lonely));
    QPointer<QWidget> first = controller->popover();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), "ivu-orb-popover");
    // The orb sits low on the screen: the popover opens above it.
    EXPECT_LE(first->geometry().bottom(), controller->window()->frameGeometry().top());
    EXPECT_TRUE(controller->showPopover(new QLabel("again")));
    // Delivers deferred deletions, so the replaced popover is either gone or hidden when checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible());
    controller->closePopover();
    // High on the screen it opens below.
    controller->choosePlacement(ivukit::IvuOrbPlacement::topLeft);
    ASSERT_TRUE(controller->showPopover(new QLabel("below")));
    EXPECT_GE(controller->popover()->geometry().top(), controller->window()->frameGeometry().bottom());
    controller->closePopover();

    // An empty input hides the orb but keeps its window.
    controller->update({});                           // hidden
    EXPECT_EQ(controller->orbFrame(), std::nullopt);  // ordered out, though the window exists
    ASSERT_NE(controller->window(), nullptr);
    auto* orphan = new QLabel("late");
    EXPECT_FALSE(controller->showPopover(orphan));
    // The controller refused this label, so the test deletes it itself.
    delete orphan;
}

TEST_F(IvuOrbPanelControllerTest, TheLabelReadsTheListeningWordWithoutAState) {
    auto controller = make();
    ivukit::IvuOrbPanelInput input;
    input.micLive = true;
    controller->update(input);
    const auto copy = IvuOrbPanelCopy::localised();
    // With the microphone live and no state, the label reads the listening word.
    EXPECT_EQ(controller->window()->accessibleName().toStdString(), copy.accessibility("Listening"));
    input.state = PanelKind::partiallyReviewed;
    controller->update(input);
    EXPECT_EQ(controller->window()->accessibleName().toStdString(),
              copy.accessibility(qevkit::word(PanelKind::partiallyReviewed)));
}

// The mask is the disc and the chip in the window's own coordinates: it is
// set when that shape changes, and no timer polls for it.
TEST_F(IvuOrbPanelControllerTest, TheClickMaskFollowsTheShapeWithoutATimer) {
    auto controller = make();
    controller->update(shown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    // The mask-write count and timer count are taken before the move so both can be compared after
    // it.
    const int writes = controller->maskWrites();
    const QRegion before = controller->window()->clickMask();
    const int timers = static_cast<int>(controller->findChildren<QTimer*>().size());
    controller->window()->move(controller->window()->pos() + QPoint(-30, -20));
    QCoreApplication::processEvents();
    // The mask is in the window's own coordinates, so moving the window leaves it unchanged and
    // writes nothing.
    EXPECT_EQ(controller->window()->clickMask(), before);  // a move changes nothing in the window's coordinates
    EXPECT_EQ(controller->maskWrites(), writes);
    ivukit::IvuOrbPanelInput live = shown();
    live.micLive = true;
    controller->update(live);  // the chip now also shows the microphone
    EXPECT_NE(controller->window()->clickMask(), before);
    EXPECT_TRUE(controller->window()->clickMask().contains(controller->window()->chip().geometry().center()));
    // Neither the controller nor the window runs a clock while the orb sits still.
    for (QTimer* timer : controller->findChildren<QTimer*>()) EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(static_cast<int>(controller->findChildren<QTimer*>().size()), timers);
}

// Drags with the pointer (the window system not moving the window itself)
// keep the orb on the screen it is on, and only a position on it is stored.
TEST_F(IvuOrbPanelControllerTest, DragsKeepTheOrbOnItsScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        // The pointer's travel in one drag, from the disc's centre.
        QPoint step;  // each small drag's travel
        int drags;
    };
    const Case cases[] = {
        {"twenty drags right and up", {60, -40}, 20},
        {"one long drag down and left", {-2000, 1500}, 1},
        {"small drags down", {0, 30}, 40},
    };
    for (const Case& c : cases) {
        // Each case starts without a stored position.
        std::filesystem::remove_all(folder);
        auto controller = make();
        controller->update(shown());
        IvuFloatingOrb& orb = *controller->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&orb));
        const QPoint centre(116, 126);  // the disc's centre in the window
        for (int i = 0; i < c.drags; ++i) {
            QTest::mousePress(&orb, Qt::LeftButton, {}, centre);
            // The pointer keeps its place on the orb: as it travels the
            // window follows it until the screen's edge holds it.
            const QPoint to = orb.mapToGlobal(centre) + c.step;
            QMouseEvent move(QEvent::MouseMove, QPointF(orb.mapFromGlobal(to)), QPointF(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&orb, &move);
            QTest::mouseRelease(&orb, Qt::LeftButton, {}, orb.mapFromGlobal(to));
            QCoreApplication::processEvents();
            // After each drag the whole window must stay inside the available area.
            EXPECT_TRUE(screen.contains(orb.frameGeometry())) << c.what << " after drag " << i;
        }
        EXPECT_EQ(controller->placement(), ivukit::IvuOrbPlacement::free) << c.what;
        const auto stored = controller->position().load();
        ASSERT_EQ(stored.byArrangement.size(), 1u) << c.what;
        const auto& origin = stored.byArrangement.begin()->second;
        // The stored origin, mapped back with the medium size, lies on the screen and matches
        // where the window rests.
        EXPECT_TRUE(screen.contains(IvuDesktop::down({origin.x, origin.y, 233, 243}))) << c.what;
        EXPECT_EQ(IvuDesktop::down({origin.x, origin.y, 233, 243}).topLeft(), orb.pos()) << c.what;
    }
}

// A move the window system makes past the edge brings the orb back.
TEST_F(IvuOrbPanelControllerTest, AMoveOffTheScreenComesBackAndStoresWhereItRests) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto controller = make();
    controller->update(shown());
    controller->window()->onDragBegan();
    // A move the window system makes past the top-right corner, after a drag has begun. The
    // controller must bring the window back on its own.
    controller->window()->move(screen.right() + 300, screen.top() - 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.contains(controller->window()->frameGeometry()); }));
    // The window is held flush in the top-right corner.
    EXPECT_EQ(controller->window()->frameGeometry().topRight(), QPoint(screen.right(), screen.top()));
    const auto stored = controller->position().load();
    ASSERT_EQ(stored.byArrangement.size(), 1u);
    const auto& origin = stored.byArrangement.begin()->second;
    EXPECT_EQ(IvuDesktop::down({origin.x, origin.y, 233, 243}).topLeft(), controller->window()->pos());
}

// What an earlier build stored after drags past the edge comes back on the
// screen.
TEST_F(IvuOrbPanelControllerTest, AStoredPositionOffTheScreenIsRestoredOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ivukit::IvuOrbPanelPosition::Stored stored;
    // An origin right of the screen and, being negative in bottom-up coordinates, below it. The
    // window must come back into the bottom-right corner.
    stored.byArrangement[ivukit::IvuOrbPanelPosition::arrangement(IvuDesktop::fullFrames())] = {1926, -424};
    stored.mode = ivukit::IvuOrbPlacement::free;
    ASSERT_TRUE(ivukit::IvuOrbPanelPosition(folder).write(stored));
    auto controller = make();
    controller->update(shown());
    EXPECT_TRUE(screen.contains(controller->window()->frameGeometry()));
    EXPECT_EQ(controller->window()->frameGeometry().bottomRight(), screen.bottomRight());
}

// A popover at the screen's right edge slides left to stay whole.
TEST_F(IvuOrbPanelControllerTest, APopoverAtTheScreensEdgeStaysWhole) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto controller = make();
    controller->update(shown());
    controller->choosePlacement(ivukit::IvuOrbPlacement::bottomRight);
    auto* content = new QLabel("wide");
    // 380 points wide at the bottom-right corner: the popover slides left until its right edge
    // meets the screen's, and it stays above the orb.
    content->setFixedSize(380, 200);
    ASSERT_TRUE(controller->showPopover(content));
    const QRect popover = controller->popover()->frameGeometry();
    EXPECT_TRUE(screen.contains(popover)) << popover.x() << "," << popover.y();
    EXPECT_EQ(popover.right(), screen.right());
    EXPECT_LE(popover.bottom(), controller->window()->frameGeometry().top());  // above the orb
    controller->closePopover();
}

TEST_F(IvuOrbPanelControllerTest, RoamingRunsWithMotionAndParksWithoutATimerUnderReduceMotion) {
    auto controller = make();
    controller->choosePlacement(ivukit::IvuOrbPlacement::roam);
    controller->update(shown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    // Waits until the controller starts roaming.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->roaming(); }));

    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->roaming());
    // Parked at the bottom-right of its roaming area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto geometry = controller->window()->panelGeometry();
    // The roaming area's bounds for this screen size and disc diameter. With reduce motion on, the
    // disc parks at maxX, within one point.
    const auto bounds = ivukit::IvuOrbRoam::bounds(available.width(), available.height(), geometry.diameter());
    const auto disc = geometry.orbInPanel();
    EXPECT_NEAR(controller->window()->x() + disc.x - available.x(), bounds.maxX, 1.0);
    // A hidden orb does not roam.
    controller->update(ivukit::IvuOrbPanelInput{});
    EXPECT_FALSE(controller->roaming());
}

}  // namespace
}  // namespace ivukitui
