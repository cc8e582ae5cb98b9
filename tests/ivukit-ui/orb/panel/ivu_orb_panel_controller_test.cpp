#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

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
    controller->update(shown());
    EXPECT_EQ(controller->window()->pos(), before);
    const QPointF centre = discCentre(*controller);
    controller->update(shown(ivukit::IvuOrbSize::large));
    EXPECT_EQ(controller->window()->size(), QSize(290, 302));
    const QPointF after = discCentre(*controller);
    EXPECT_NEAR(after.x(), centre.x(), 1.0);
    EXPECT_NEAR(after.y(), centre.y(), 1.0);
    // In "where I left it" the resize stores its own origin.
    const auto stored = controller->position().load();
    ASSERT_TRUE(stored.last.has_value());
    EXPECT_EQ(IvuDesktop::down({stored.last->x, stored.last->y, 290, 302}).topLeft(), controller->window()->pos());
}

TEST_F(IvuOrbPanelControllerTest, ADragSwitchesToFreeAndStoresWhereItLanded) {
    auto controller = make();
    controller->update(shown());
    controller->choosePlacement(ivukit::IvuOrbPlacement::bottomRight);
    EXPECT_EQ(controller->position().load().mode, ivukit::IvuOrbPlacement::bottomRight);
    EXPECT_TRUE(controller->position().load().byArrangement.empty());  // the corner move stored nothing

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
    EXPECT_FALSE(std::filesystem::exists(controller->position().filePath()));
    EXPECT_EQ(controller->window()->pos(), at);
    controller->choosePlacement(ivukit::IvuOrbPlacement::topLeft);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto geometry = controller->window()->panelGeometry();
    const auto disc = geometry.orbInPanel();
    // The disc keeps 22 points from the top and the left.
    EXPECT_EQ(controller->window()->x() + static_cast<int>(disc.x), available.x() + 22);
    EXPECT_NEAR(controller->window()->y() + geometry.faceTopPadding(), available.y() + 22, 1.0);
}

TEST_F(IvuOrbPanelControllerTest, PopoversOpenOnlyAtAVisibleOrbAndOneAtATime) {
    auto controller = make();
    auto* lonely = new QLabel("chat");
    EXPECT_FALSE(controller->showPopover(lonely));  // no window yet
    controller->update(shown());
    EXPECT_TRUE(controller->showPopover(lonely));
    QPointer<QWidget> first = controller->popover();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), "ivu-orb-popover");
    // The orb sits low on the screen: the popover opens above it.
    EXPECT_LE(first->geometry().bottom(), controller->window()->frameGeometry().top());
    EXPECT_TRUE(controller->showPopover(new QLabel("again")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!first || !first->isVisible());
    controller->closePopover();
    // High on the screen it opens below.
    controller->choosePlacement(ivukit::IvuOrbPlacement::topLeft);
    ASSERT_TRUE(controller->showPopover(new QLabel("below")));
    EXPECT_GE(controller->popover()->geometry().top(), controller->window()->frameGeometry().bottom());
    controller->closePopover();

    controller->update({});                           // hidden
    EXPECT_EQ(controller->orbFrame(), std::nullopt);  // ordered out, though the window exists
    ASSERT_NE(controller->window(), nullptr);
    auto* orphan = new QLabel("late");
    EXPECT_FALSE(controller->showPopover(orphan));
    delete orphan;
}

TEST_F(IvuOrbPanelControllerTest, TheLabelReadsTheListeningWordWithoutAState) {
    auto controller = make();
    ivukit::IvuOrbPanelInput input;
    input.micLive = true;
    controller->update(input);
    const auto copy = IvuOrbPanelCopy::localised();
    EXPECT_EQ(controller->window()->accessibleName().toStdString(), copy.accessibility("Listening"));
    input.state = PanelKind::partiallyReviewed;
    controller->update(input);
    EXPECT_EQ(controller->window()->accessibleName().toStdString(),
              copy.accessibility(qevkit::word(PanelKind::partiallyReviewed)));
}

TEST_F(IvuOrbPanelControllerTest, ThePassThroughPollRunsOnlyWhileShownAndWritesOnlyChanges) {
    auto controller = make();
    controller->update(shown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pointerPolling(); }));
    const int writes = controller->maskWrites();
    QTest::qWait(200);  // three ticks and more, nothing changed
    EXPECT_EQ(controller->maskWrites(), writes);
    ivukit::IvuOrbPanelInput live = shown();
    live.micLive = true;
    controller->update(live);  // the chip now also shows the microphone
    controller->update(ivukit::IvuOrbPanelInput{});
    EXPECT_FALSE(controller->isShowing());
    EXPECT_FALSE(controller->pointerPolling());
}

TEST_F(IvuOrbPanelControllerTest, RoamingRunsWithMotionAndParksWithoutATimerUnderReduceMotion) {
    auto controller = make();
    controller->choosePlacement(ivukit::IvuOrbPlacement::roam);
    controller->update(shown());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->roaming(); }));

    qevkitui::ActiveAppearance::shared().setReduceMotion(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller->roaming());
    // Parked at the bottom-right of its roaming area.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto geometry = controller->window()->panelGeometry();
    const auto bounds = ivukit::IvuOrbRoam::bounds(available.width(), available.height(), geometry.diameter());
    const auto disc = geometry.orbInPanel();
    EXPECT_NEAR(controller->window()->x() + disc.x - available.x(), bounds.maxX, 1.0);
    controller->update(ivukit::IvuOrbPanelInput{});
    EXPECT_FALSE(controller->roaming());
}

}  // namespace
}  // namespace ivukitui
