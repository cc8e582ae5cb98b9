#include "vantorel/shell/app/tray_presence.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "support/hub/hub_test_support.h"
#include "vantorel/state/alerts/alerts_state.h"

using namespace vantorel;

namespace {

// Offscreen there is no tray host: the label still follows the fleet, the
// popup opens from wherever the window asks, and the start-up duties run.
TEST(TrayPresence, OpensTheMainWindowOncePerProcessAndFollowsTheFleet) {
    hubtest::Hub hub;
    AppState& state = hub.make();
    int opened = 0;
    TrayPresence first(
        state, {}, [&] { ++opened; }, [] {});
    TrayPresence second(
        state, {}, [&] { ++opened; }, [] {});
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(first.isShown());
    EXPECT_EQ(first.label().symbol, StatusLabelModel::Symbol::stack);
    EXPECT_EQ(first.label().help, "Vantorel — quiet");

    state.alerts().setAlerts({qevkit::AlertItem{"a1", qevkit::AlertSeverity::warning, "t", "d", {}, std::nullopt}});
    EXPECT_EQ(first.label().symbol, StatusLabelModel::Symbol::warning);
    EXPECT_EQ(first.label().help, "Vantorel · 1 alert");

    first.showPopover(QPoint(20, 20));
    EXPECT_TRUE(first.popover().isVisible());
    EXPECT_EQ(first.popover().objectName(), "menubar-popover");
    first.popover().hide();
}

}  // namespace
