// A switch between destinations, counted through event filters: the sidebar
// rows it repaints, and the pages it asks to lay out, shown or not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <string>

#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/shell/sidebar/sidebar_view.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

using vantorel::SidebarItem;

// Installed on the application, it sees every widget's events and tallies Paint events by the
// watched object's name; returning false lets each paint go ahead.
struct PaintCounter : QObject {
    std::map<std::string, int> painted;  // by object name
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++painted[watched->objectName().toStdString()];
        return false;
    }
};

// Words that wrap, counting each time a layout asks their height at a width.
class CountingText : public QLabel {
public:
    // The counter is held by reference, so the int must outlive the label; teamAsked is declared
    // before window, so the window and its labels are destroyed first.
    explicit CountingText(int& asked) : QLabel("words that wrap over the width they are given"), asked_(asked) {
        setWordWrap(true);
    }
    // Word wrap makes the height depend on the width, so layouts call this; each call adds one
    // before QLabel answers.
    int heightForWidth(int width) const override {
        ++asked_;
        return QLabel::heightForWidth(width);
    }

private:
    int& asked_;
};

struct SwitchingWindow {
    qevkit::InMemoryDefaults defaults;
    vantorel::NavigationState navigation{defaults};
    vantorel::QuietStateBridge state;
    // Fields are built in declaration order, so defaults exists before navigation and recovery
    // take it, and all of them exist before the window's ShellContext refers to them.
    vantorel::CrashRecoveryState recovery{defaults, testsupport::TestEnv::current().paths.supportFolder + "/handoffs"};
    int teamAsked = 0;
    std::unique_ptr<vantorel::MainWindowView> window;

    SwitchingWindow() {
        // Every destination a page of wrapping words; the team's counts.
        auto make = [this](SidebarItem item) -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName("page-" + QString::fromUtf8(qevkit::rawValue(item)));
            auto* column = new QVBoxLayout(page);
            // Every other page adds to this one shared counter, which no test reads.
            static int unused = 0;
            column->addWidget(new CountingText(item == SidebarItem::team ? teamAsked : unused));
            column->addStretch(1);
            return page;
        };
        window = std::make_unique<vantorel::MainWindowView>(
            vantorel::ShellContext{navigation, state, recovery, defaults, make});
        window->resize(1360, 840);
        window->show();
        // Each destination made and shown once.
        const auto* detail = window->findChild<QStackedWidget*>("detail");
        // Visiting each destination first means the tests switch between pages already built, so
        // they count the switch and not a first build.
        for (SidebarItem item : vantorel::allSidebarItems) {
            navigation.setSidebarSelection(item);
            // Waits up to 5000 ms for the stack to show the page whose name ends with the raw
            // value, e.g. "page-team" for SidebarItem::team.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return detail->currentWidget() && detail->currentWidget()->objectName().endsWith(
                                                            QString::fromUtf8(qevkit::rawValue(item))); },
                5000));
            settle();
        }
    }
    // Until no paint or layout is left to do.
    static void settle() {
        // Several rounds let events posted while earlier ones were handled, such as a repaint
        // scheduled by a layout pass, run as well.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents();
        }
    }
};

TEST(DestinationSwitch, RepaintsOnlyTheSidebarRowsWhoseSelectionChanged) {
    SwitchingWindow home;
    struct Case {
        SidebarItem from, to;
    };
    for (const Case& c : {Case{SidebarItem::findings, SidebarItem::overview},
                          Case{SidebarItem::overview, SidebarItem::decisions},
                          Case{SidebarItem::decisions, SidebarItem::findings}}) {
        // Settling on from before the filter goes in keeps that earlier switch's paints out of the
        // count; each case's from is the previous case's to.
        home.navigation.setSidebarSelection(c.from);
        SwitchingWindow::settle();
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        home.navigation.setSidebarSelection(c.to);
        SwitchingWindow::settle();
        qApp->removeEventFilter(&counter);
        const std::string onto = std::string(qevkit::rawValue(c.to));
        for (SidebarItem item : vantorel::allSidebarItems) {
            const std::string row = "sidebar-" + std::string(qevkit::rawValue(item));
            const bool changed = item == c.from || item == c.to;
            // For findings to overview, only sidebar-findings and sidebar-overview may be painted;
            // operator[] gives 0 for a row never painted.
            EXPECT_EQ(counter.painted[row] > 0, changed) << "onto " << onto << ": " << row;
        }
        // The page switched to is painted; the toolbar and the menu bar are not.
        EXPECT_GT(counter.painted["page-" + onto], 0) << onto;
        EXPECT_EQ(counter.painted["main-toolbar"], 0) << onto;
        // What the sidebar shows follows the switch.
        auto* sidebar = home.window->findChild<vantorel::SidebarView*>();
        ASSERT_TRUE(sidebar);
        for (SidebarItem item : vantorel::allSidebarItems)
            EXPECT_EQ(sidebar->item(item)->isSelected(), item == c.to) << onto;
    }
}

TEST(DestinationSwitch, DoesNotAskAHiddenPageToLayOutItsText) {
    SwitchingWindow home;
    home.navigation.setSidebarSelection(SidebarItem::findings);
    SwitchingWindow::settle();
    // Team stays hidden through the loop below, so any growth in teamAsked would mean a hidden
    // label was asked its height.
    const int before = home.teamAsked;
    for (SidebarItem to : {SidebarItem::overview, SidebarItem::findings, SidebarItem::bylaw, SidebarItem::decisions,
                           SidebarItem::findings}) {
        home.navigation.setSidebarSelection(to);
        SwitchingWindow::settle();
    }
    EXPECT_EQ(home.teamAsked, before);
    // Shown again, the team's page is laid out at the detail's width.
    home.navigation.setSidebarSelection(SidebarItem::team);
    SwitchingWindow::settle();
    auto* team = home.window->findChild<QWidget*>("page-team");
    ASSERT_TRUE(team);
    EXPECT_TRUE(team->isVisible());
    // Equal widths show the page was resized to fill the stack once it became current again.
    EXPECT_EQ(team->width(), home.window->findChild<QStackedWidget*>("detail")->width());
}

}  // namespace
