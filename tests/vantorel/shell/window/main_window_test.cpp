// The main window offscreen, found by object name: the sidebar, the banners,
// the toolbar's board actions against the menu bar's, deep links, the title,
// and a render of every destination in both appearances.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <set>

#include "qevkit-ui/kit/active_appearance.h"
#include "qevkit-ui/kit/adaptive_action_bar.h"
#include "qevkit-ui/kit/kit_text.h"
#include "qevkit-ui/kit/symbol_glyphs.h"
#include "qevkit-ui/kit/vantor_button.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"
#include "support/widget_fit.h"
#include "support/widget_render.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/shell/commands/shell_command_catalog.h"
#include "vantorel/shell/sidebar/sidebar_view.h"
#include "vantorel/shell/toolbar/status_cluster_view.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/shell/window/menu_commands.h"
#include "vantorel/shell/window/placeholder_screens.h"
#include "vantorel/shell/window/window_title.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/navigation/navigation_state.h"

using namespace vantorel;

namespace {

// Stands in for the state bridge. The export note and failure flag are plain fields the test sets.
// checkEnvironment forwards to an optional hook. Every refresh step is recorded before it
// completes.
class FakeState : public QuietStateBridge {
public:
    std::optional<std::string> note;
    bool failed = false;
    std::vector<RefreshStep> performed;
    std::optional<std::string> lastExportNote() const override { return note; }
    bool lastExportFailed() const override { return failed; }
    std::function<void()> onCheckEnvironment;
    void checkEnvironment() override {
        if (onCheckEnvironment) onCheckEnvironment();
    }
    // Emitting the change lets the window rebuild its banners after a dismissal clears the note.
    void clearExportNote() override {
        note.reset();
        emit exportNoteChanged();
    }
    // When set, each step waits until the test ends it.
    bool holdSteps = false;
    std::vector<std::function<void()>> held;
    // Without holdSteps each step completes inside the call, so a whole refresh finishes before
    // refresh returns. With it, the callbacks queue in held and the test runs them in order.
    void perform(RefreshStep step, std::function<void()> done) override {
        performed.push_back(step);
        if (holdSteps)
            held.push_back(std::move(done));
        else
            done();
    }
};

// Each test gets fresh in-memory defaults and a handoffs folder under the test support path. The
// window is built in SetUp under a forced dark appearance, and destroyed before the forcing is
// lifted.
class MainWindowTest : public ::testing::Test {
protected:
    qevkit::InMemoryDefaults defaults;
    std::string handoffs = testsupport::TestEnv::current().paths.supportFolder + "/handoffs";
    NavigationState navigation{defaults};
    FakeState state;
    CrashRecoveryState recovery{defaults, handoffs};
    std::unique_ptr<MainWindowView> window;

    void SetUp() override {
        qevkitui::ActiveAppearance::shared().setForced(qevkit::Appearance::dark);
        window = std::make_unique<MainWindowView>(ShellContext{navigation, state, recovery, defaults});
    }
    void TearDown() override {
        window.reset();
        qevkitui::ActiveAppearance::shared().setForced(std::nullopt);
    }

    // Searches the whole window tree by object name. It returns null when nothing matches, which
    // tests use to assert that a widget is absent.
    template <class T = QWidget>
    T* find(const char* name) const {
        return window->findChild<T*>(name);
    }
    // The ids of the actions in the toolbar's board-actions menu, or the
    // empty note's name.
    std::set<std::string> toolbarBoardIds() const {
        // Unnamed entries and separators are skipped, so only identifiable items take part in the
        // comparison.
        auto* button = find<QToolButton>("toolbar-board-actions");
        std::set<std::string> ids;
        for (QAction* a : button->menu()->actions())
            if (!a->isSeparator() && !a->objectName().isEmpty()) ids.insert(a->objectName().toStdString());
        return ids;
    }
    // The menu bar's items for the destination on show: its lens submenu's
    // items and Find in This Board when it is on.
    std::set<std::string> menuBarBoardIds() const {
        std::set<std::string> ids;
        QMenu* lenses = nullptr;
        // Only findings and decisions have lens submenus. Other destinations add find only if it
        // is enabled, and an empty set takes the toolbar note's name so both sides compare alike.
        if (navigation.shownDestination() == SidebarItem::findings) lenses = window->menus()->findingsLensMenu();
        if (navigation.shownDestination() == SidebarItem::decisions) lenses = window->menus()->decisionsLensMenu();
        if (lenses)
            for (QAction* a : lenses->actions()) ids.insert(a->objectName().toStdString());
        if (window->menus()->findAction()->isEnabled()) ids.insert("find-in-board");
        if (ids.empty()) ids.insert("toolbar-board-no-actions");
        return ids;
    }
};

}  // namespace

// Clicking each rail button must select it and mark it selected. It must switch the detail to the
// screen named after the item's raw value, and persist that raw value in the defaults.
TEST_F(MainWindowTest, SidebarHoldsItsDestinationsByObjectName) {
    auto* sidebar = find<SidebarView>("sidebar-root");
    ASSERT_TRUE(sidebar);
    for (const char* name : {"sidebar-brand", "sidebar-section-record", "sidebar-settings", "sidebar-footer"})
        EXPECT_TRUE(sidebar->findChild<QWidget*>(name)) << name;
    for (SidebarItem item : allSidebarItems) {
        const std::string name = "sidebar-" + std::string(qevkit::rawValue(item));
        auto* button = sidebar->findChild<RailItemButton*>(QString::fromStdString(name));
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(navigation.sidebarSelection(), item);
        EXPECT_TRUE(button->isSelected());
        EXPECT_EQ(window->currentScreen()->objectName().toStdString(), "detail-" + std::string(qevkit::rawValue(item)));
        EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), std::string(qevkit::rawValue(item)));
    }
    // With no selection no button is marked, yet the detail falls back to the overview screen
    // rather than showing nothing.
    navigation.setSidebarSelection(std::nullopt);
    for (auto* button : sidebar->findChildren<RailItemButton*>()) EXPECT_FALSE(button->isSelected());
    EXPECT_EQ(window->currentScreen()->objectName(), "detail-overview");

    // Before any status is published the footer reads the checking text.
    EXPECT_EQ(sidebar->findChild<QWidget*>("sidebar-status")->property("text").toString(), "Checking environment…");
    // Publishing a problem rewrites the footer line. The footer's accessible name appends that
    // status to its fixed sentence.
    state.setStatus({qevkit::EnvCheckState::problem("node not found"), 0, 0, 0, std::nullopt});
    auto* status = sidebar->findChild<qevkitui::KitText*>("sidebar-status");
    EXPECT_EQ(status->text(), "Environment needs attention");
    EXPECT_EQ(sidebar->findChild<QWidget*>("sidebar-footer")->accessibleName(),
              "Local authority. Evidence stays on this computer. Environment needs attention");
}

// An environment problem shows whole beside the counts while the toolbar
// has room for it; with less, the compact arrangement drops it rather than
// cutting it (the banner carries it).
// Counts the paint events a widget receives; with `swallow`, the widget
// never sees them, as a window that is never exposed.
class PaintCounter : public QObject {
public:
    bool swallow = false;
    int paints = 0;
    // Counting happens before the filter decides. Returning true swallows the paint, so the widget
    // never completes a frame.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        ++paints;
        return swallow;
    }
};

// The start's checks come after the first frame, not before it; a window
// that is never painted still starts.
TEST_F(MainWindowTest, TheStartChecksTheEnvironmentAfterTheFirstFrameAndWithoutOne) {
    // Each pass builds a fresh window, once painted and once with every paint swallowed. It
    // records how many paints had arrived when the environment check first ran.
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen ? "painted" : "never painted");
        window = std::make_unique<MainWindowView>(ShellContext{navigation, state, recovery, defaults});
        PaintCounter counter;
        counter.swallow = !onScreen;
        window->installEventFilter(&counter);
        std::optional<int> paintsAtCheck;
        // Only the first check is recorded; later checks say nothing about start order.
        state.onCheckEnvironment = [&] {
            if (!paintsAtCheck) paintsAtCheck = counter.paints;
        };
        QSignalSpy painted(window.get(), &MainWindowView::firstPainted);
        QSignalSpy shown(window.get(), &MainWindowView::firstShown);
        // The frame said painted holds the window's children too.
        PaintCounter sidebarCounter;
        window->findChild<SidebarView*>()->installEventFilter(&sidebarCounter);
        std::optional<int> sidebarPaintsAtFrame;
        // The sidebar's paint count is read at the moment firstPainted fires, showing that the
        // reported frame includes child widgets.
        QObject::connect(window.get(), &MainWindowView::firstPainted, window.get(),
                         [&] { sidebarPaintsAtFrame = sidebarCounter.paints; });
        window->show();
        // firstShown fires in both passes. In the unpainted pass firstPainted never fires, yet the
        // check has still run, so the start does not wait on a paint forever.
        QTRY_COMPARE(shown.count(), 1);
        ASSERT_TRUE(paintsAtCheck);
        if (onScreen) {
            EXPECT_GE(*paintsAtCheck, 1);
            EXPECT_EQ(painted.count(), 1);
            ASSERT_TRUE(sidebarPaintsAtFrame);
            EXPECT_GE(*sidebarPaintsAtFrame, 1);
        } else {
            EXPECT_EQ(painted.count(), 0);
        }
        // The hook and the filter both capture this pass's locals, so they are removed before
        // those go out of scope. The next pass replaces the window.
        state.onCheckEnvironment = nullptr;
        window->removeEventFilter(&counter);
    }
}

// At its size hint the full arrangement shows the problem text whole, with no widget cut. Forty
// pixels less switches to compact, still with nothing cut.
TEST_F(MainWindowTest, TheToolbarsProblemLineIsWholeOrAbsent) {
    const QString problem = "kestrune-query.js not found. Set its path in Settings.";
    state.setStatus({qevkit::EnvCheckState::problem(problem.toStdString()), 2, 3, 1, std::nullopt});
    StatusClusterView cluster(state);
    cluster.resize(cluster.sizeHint().width(), cluster.sizeHint().height());
    cluster.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(cluster.shownArrangement()->objectName(), "status-full");
    EXPECT_TRUE(testsupport::showsText(cluster, problem));
    EXPECT_TRUE(testsupport::cutWidgets(cluster).empty());

    cluster.resize(cluster.sizeHint().width() - 40, cluster.sizeHint().height());
    QCoreApplication::processEvents();
    EXPECT_EQ(cluster.shownArrangement()->objectName(), "status-compact");
    EXPECT_TRUE(testsupport::cutWidgets(cluster).empty());
}

// The request is consumed as it is emitted, so the pending flag is clear afterwards. A settings
// deep link therefore emits a second request instead of finding one already pending.
TEST_F(MainWindowTest, SettingsRequestsAreServedOnce) {
    QSignalSpy opened(window.get(), &MainWindowView::settingsWindowRequested);
    QTest::mouseClick(find<QAbstractButton>("sidebar-settings"), Qt::LeftButton);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_FALSE(navigation.pendingSettingsWindow());
    navigation.applyDeepLink("settings");
    EXPECT_EQ(opened.count(), 2);
}

// The banner needs both a missing clean-quit marker and a handoff file. It is absent at
// construction and appears only after show.
TEST_F(MainWindowTest, CrashRecoveryBannerWhenTheMarkerIsMissingAndAHandoffExists) {
    EXPECT_FALSE(find("crash-recovery-banner"));
    testsupport::writeFile(handoffs + "/latest.md", "# Room brief\n");
    defaults.remove(CrashRecoveryState::kCleanQuitKey);
    window->show();
    // qWaitFor keeps the event loop running while it polls, which lets the later turn that builds
    // the banner happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(find("crash-recovery-banner")); }));
    auto* banner = find("crash-recovery-banner");
    EXPECT_EQ(banner->accessibleName(), "Continuity baton available. Prior session may have ended uncleanly.");
    auto* bar = banner->findChild<qevkitui::VantorAdaptiveActionBar*>("crash-recovery-bar");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->showsWide());
    // 300 pixels is too narrow for the wide bar, so the compact view carries a menu instead.
    EXPECT_FALSE(bar->fitsWide(300));  // a narrow window gets the Baton menu
    EXPECT_TRUE(bar->compactView()->findChild<QToolButton*>("crash-recovery-menu"));

    QApplication::processEvents();
    banner = find("crash-recovery-banner");  // a status published meanwhile rebuilds the banners
    ASSERT_TRUE(banner);
    auto* copy = banner->findChild<qevkitui::VantorButton*>("crash-recovery-copy");
    ASSERT_TRUE(copy);
    // Copy renames the button's accessible name to Copied without dismissing. Dismiss clears the
    // recovery flag at once, and the banner itself goes on a later turn.
    EXPECT_NE(copy->accessibleName(), "Copied");
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(find("crash-recovery-banner"));   // copying leaves it up
    EXPECT_EQ(copy->accessibleName(), "Copied");  // and says it copied
    QTest::mouseClick(banner->findChild<QAbstractButton*>("crash-recovery-dismiss"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(recovery.showBanner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find("crash-recovery-banner"); }));
}

// Copying prefers the open recovery baton over the room brief. Dismissing closes the recovery by
// deleting its OPEN marker and the agents' injected copy, while the baton file itself stays.
TEST_F(MainWindowTest, CrashRecoveryBannerCopiesOpenRecoveriesAndClosesThem) {
    // What a recovery after a kill leaves: a project with its latest
    // recovery baton, an open recovery folder and the agents' copy.
    const std::string support = testsupport::TestEnv::current().paths.supportFolder;
    const std::string project = support + "/continuity/00000000000000ab";
    testsupport::writeFile(project + "/project.json", R"({"id":"00000000000000ab","label":"app"})");
    testsupport::writeFile(project + "/batons/latest-recovery.md", "# Continuity baton · app · RECOVERY\n");
    testsupport::writeFile(project + "/recovery/20260301T090000.000Z/OPEN", "2026-03-01T09:00:05Z\n");
    testsupport::writeFile(support + "/session-inject/CONTINUITY_app.md", "copy");
    testsupport::writeFile(handoffs + "/latest.md", "# Room brief\n");
    recovery.setLaunchVerdict(LaunchVerdict::vantorelDied);
    window->resize(1100, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(find("crash-recovery-banner")); }));
    // Renders the banner stack in light, then dark, leaving dark forced for the clicks that
    // follow.
    for (auto appearance : {qevkit::Appearance::light, qevkit::Appearance::dark}) {
        qevkitui::ActiveAppearance::shared().setForced(appearance);
        QApplication::processEvents();
        testsupport::renderToPng(*find("top-banners"), std::string("crash_recovery_banner_") +
                                                           (appearance == qevkit::Appearance::dark ? "dark" : "light"));
    }
    // The clipboard is cleared first, so the text read after the click can only have come from the
    // copy.
    QApplication::clipboard()->clear();
    // Found again for each click: a status published meanwhile rebuilds the banners.
    const auto bannerButton = [&](const char* name) {
        QWidget* shown = find("crash-recovery-banner");
        return shown ? shown->findChild<QAbstractButton*>(name) : nullptr;
    };
    ASSERT_TRUE(bannerButton("crash-recovery-copy"));
    QTest::mouseClick(bannerButton("crash-recovery-copy"), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "# Continuity baton · app · RECOVERY\n");
    ASSERT_TRUE(bannerButton("crash-recovery-dismiss"));
    QTest::mouseClick(bannerButton("crash-recovery-dismiss"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find("crash-recovery-banner"); }));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(project + "/recovery/20260301T090000.000Z/OPEN")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(support + "/session-inject/CONTINUITY_app.md")));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(project + "/batons/latest-recovery.md")));
    // With the recovery closed, the copy action falls back to the room brief.
    EXPECT_EQ(recovery.textToCopy(), "# Room brief\n");
}

// After a clean quit no banner appears. Showing the window sets the marker back to false for the
// running session and records that the window was presented.
TEST_F(MainWindowTest, NoCrashRecoveryBannerAfterACleanQuit) {
    testsupport::writeFile(handoffs + "/latest.md", "# Room brief\n");
    CrashRecoveryState::markCleanQuit(defaults);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return defaults.boolean(CrashRecoveryState::kCleanQuitKey) == std::optional<bool>(false); }));
    EXPECT_FALSE(find("crash-recovery-banner"));
    EXPECT_EQ(defaults.boolean(MainWindowView::kDidPresentKey), true);
}

// With all three conditions set, the stack's named children come in environment, recovery, export
// order. The export banner's settings button asks for the settings window. Dismissing clears only
// the note and leaves the failure flag set.
TEST_F(MainWindowTest, BannersStackInTheirOrder) {
    state.note = "Export failed: disk full";
    state.failed = true;
    recovery.setShowBanner(true);
    state.setStatus(
        {qevkit::EnvCheckState::problem("node not found. Set its path in Settings."), 0, 0, 0, std::nullopt});
    auto* stack = find("top-banners");
    std::vector<std::string> names;
    for (QObject* child : stack->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->objectName().isEmpty())
            names.push_back(w->objectName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"env-banner", "crash-recovery-banner", "export-feedback-banner"}));
    QSignalSpy opened(window.get(), &MainWindowView::settingsWindowRequested);
    QTest::mouseClick(find<QAbstractButton>("export-banner-open-settings"), Qt::LeftButton);
    EXPECT_EQ(opened.count(), 1);
    QTest::mouseClick(find<QAbstractButton>("export-banner-dismiss"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(state.note);
    EXPECT_TRUE(state.failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find("export-feedback-banner"); }));
}

// A status told again as it was leaves the banners and the toolbar's status
// standing (the start tells it several times over); a changed one remakes
// them.
TEST_F(MainWindowTest, TheBannersAndTheStatusAreRemadeOnlyWhenWhatTheyShowChanges) {
    const ShellStatus missing{qevkit::EnvCheckState::problem("node not found. Set its path in Settings."), 0, 0, 0,
                              std::nullopt};
    // QPointer nulls itself when its widget is destroyed, so it shows whether the same widgets
    // survived.
    state.setStatus(missing);
    QPointer<QWidget> banner = find("env-banner");
    QPointer<QWidget> status = find("status-full");
    ASSERT_TRUE(banner && status);
    state.setStatus(missing);
    emit state.exportNoteChanged();
    // Deferred deletes are flushed, so a remake through deleteLater would already have nulled the
    // pointers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(banner && banner == find("env-banner"));
    EXPECT_TRUE(status && status == find("status-full"));

    // Only the message changes, and that alone rebuilds both the environment banner and the full
    // status.
    ShellStatus script = missing;
    script.env = qevkit::EnvCheckState::problem("kestrune-query.js not found. Set its path in Settings.");
    state.setStatus(script);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(banner);
    EXPECT_FALSE(status);
    ASSERT_TRUE(find("env-banner"));
    EXPECT_TRUE(find("env-banner")->findChild<qevkitui::KitText*>("message")->text().startsWith("kestrune-query.js"));
    ShellStatus live = script;
    live.liveActive = 2;
    status = find("status-full");
    // A changed live count replaces the status arrangement; here the old one is gone without a
    // deferred-delete flush, and the live item appears.
    state.setStatus(live);
    EXPECT_FALSE(status);
    EXPECT_TRUE(find("status-live"));
}

// For every destination and every decisions pane, three lists must agree: the toolbar menu, the
// menu bar's lens submenu plus find, and the catalog. An empty list compares as the no-actions
// note.
TEST_F(MainWindowTest, ToolbarBoardActionsEqualTheBoardMenusForEveryDestination) {
    for (SidebarItem item : allSidebarItems)
        for (DecisionsPane pane : qevkit::valuesOf(kDecisionsPaneNames)) {
            SCOPED_TRACE(std::string(qevkit::rawValue(item)) + "/" + std::string(qevkit::rawValue(pane)));
            navigation.setSidebarSelection(item);
            navigation.setDecisionsPane(pane);
            const auto toolbar = toolbarBoardIds();
            EXPECT_EQ(toolbar, menuBarBoardIds());
            std::set<std::string> catalog;
            for (const auto& a : ShellCommandCatalog::actions(item, pane)) catalog.insert(a.id);
            if (catalog.empty()) catalog.insert("toolbar-board-no-actions");
            EXPECT_EQ(toolbar, catalog);
        }
    navigation.setSidebarSelection(SidebarItem::team);
    auto* button = find<QToolButton>("toolbar-board-actions");
    // The button's accessible name and tooltip follow the destination. On team its menu holds only
    // the note.
    EXPECT_EQ(button->accessibleName(), "Actions for Team");
    EXPECT_EQ(button->toolTip(), "What you can do on Team");
    QAction* note = button->menu()->findChild<QAction*>("toolbar-board-no-actions");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text(), "Nothing extra here — Team's actions are the controls on the board.");

    // Choosing a lens from the toolbar while on the team board.
    navigation.setSidebarSelection(SidebarItem::findings);
    // The same button is reused after the switch; its menu now holds the findings lenses.
    // Triggering collections sets that lens and the evidence pane.
    button->menu()->findChild<QAction*>("findings-lens-collections")->trigger();
    EXPECT_EQ(navigation.researchLens(), ResearchLens::collections);
    EXPECT_EQ(navigation.findingsPane(), FindingsPane::evidence);
}

// Each go action carries Ctrl plus the destination's position and selects that destination when
// triggered.
TEST_F(MainWindowTest, MenuCommands) {
    QMenuBar* bar = window->menuBar();
    for (SidebarItem item : allSidebarItems) {
        auto* go = bar->findChild<QAction*>(QString::fromStdString("menu-go-" + std::string(qevkit::rawValue(item))));
        ASSERT_TRUE(go);
        EXPECT_EQ(go->shortcut(), QKeySequence(QString("Ctrl+%1").arg(position(item))));
        go->trigger();
        EXPECT_EQ(navigation.sidebarSelection(), item);
    }
    EXPECT_EQ(bar->findChild<QAction*>("menu-refresh")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(bar->findChild<QAction*>("menu-find")->shortcut(), QKeySequence("Ctrl+F"));
    EXPECT_EQ(bar->findChild<QAction*>("menu-assistant")->shortcut(), QKeySequence("Ctrl+Shift+K"));
    // Exports follow the catalog's order under a menu-export- prefix; the lens submenus hold four
    // and three entries.
    QStringList exports;
    for (QAction* a : window->menus()->exportMenu()->actions()) exports << a->objectName();
    EXPECT_EQ(exports, (QStringList{"menu-export-live-full", "menu-export-qev-full", "menu-export-audit-full",
                                    "menu-export-alerts-full", "menu-export-fleet-full", "menu-export-kestrune-meta"}));
    EXPECT_EQ(window->menus()->findingsLensMenu()->actions().size(), 4);
    EXPECT_EQ(window->menus()->decisionsLensMenu()->actions().size(), 3);

    // Every command the toolbar offers is in a menu too.
    for (const char* name : {"toolbar-refresh", "toolbar-assistant"}) {
        auto* button = find<QToolButton>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->defaultAction());
        EXPECT_TRUE(button->defaultAction()->objectName().startsWith("menu-")) << name;
    }
    QSignalSpy assistant(window.get(), &MainWindowView::assistantWindowRequested);
    find<QToolButton>("toolbar-assistant")->click();
    EXPECT_EQ(assistant.count(), 1);

    // Radar search leaves team for findings and opens the radar pane.
    navigation.setSidebarSelection(SidebarItem::team);
    bar->findChild<QAction*>("menu-radar-search")->trigger();
    EXPECT_EQ(navigation.sidebarSelection(), SidebarItem::findings);
    EXPECT_EQ(navigation.findingsPane(), FindingsPane::radar);
}

// Quit and the assistant answer their keys while another of the
// application's windows has the focus, as they do from the main window.
TEST_F(MainWindowTest, QuitAndTheAssistantAnswerFromAnyWindow) {
    // Another top-level window takes the focus. Ctrl+Q and Ctrl+Shift+K sent to it must still
    // reach the main window's signals.
    window->show();
    QWidget other;
    other.setObjectName("settings-stand-in");
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QSignalSpy quit(window.get(), &MainWindowView::quitRequested);
    QSignalSpy assistant(window.get(), &MainWindowView::assistantWindowRequested);
    QTest::keySequence(&other, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTest::keySequence(&other, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    EXPECT_EQ(quit.count(), 1);
    EXPECT_EQ(assistant.count(), 1);
}

// Findings refreshes in three steps, in this order. With steps completing at once, the window is
// idle again and Refresh enabled by the time refresh returns.
TEST_F(MainWindowTest, RefreshRunsTheDestinationsPlan) {
    navigation.setSidebarSelection(SidebarItem::findings);
    window->refresh();
    EXPECT_EQ(state.performed, (std::vector<RefreshStep>{RefreshStep::refreshQev, RefreshStep::rebuildAlerts,
                                                         RefreshStep::refreshAudit}));
    EXPECT_FALSE(window->isRefreshing());
    EXPECT_TRUE(window->menus()->refreshAction()->isEnabled());
}

// Held steps keep the refresh running. The busy label shows, the button's tooltip says Refreshing
// and the button is disabled. Only after the last held step finishes do the idle state and the
// usual tooltip with its shortcut return.
TEST_F(MainWindowTest, ARunningRefreshSaysSoBesideItsControlUntilItEnds) {
    window->show();
    navigation.setSidebarSelection(SidebarItem::findings);
    state.holdSteps = true;
    auto* refreshing = find<QWidget>("toolbar-refreshing");
    ASSERT_TRUE(refreshing);
    EXPECT_FALSE(refreshing->isVisible());
    window->menuBar()->findChild<QAction*>("menu-refresh")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->isRefreshing());
    EXPECT_TRUE(refreshing->isVisible());
    EXPECT_EQ(find<QToolButton>("toolbar-refresh")->toolTip(), "Refreshing\u2026");
    EXPECT_FALSE(find<QToolButton>("toolbar-refresh")->isEnabled());
    // Step by step: it still runs until its last step ends.
    while (!state.held.empty()) {
        EXPECT_TRUE(refreshing->isVisible());
        // The callback is removed from held before it runs, so anything it appends is picked up on
        // the next pass of the loop.
        auto next = std::move(state.held.front());
        state.held.erase(state.held.begin());
        next();
        QApplication::processEvents();
    }
    EXPECT_FALSE(window->isRefreshing());
    EXPECT_FALSE(refreshing->isVisible());
    EXPECT_EQ(find<QToolButton>("toolbar-refresh")->toolTip(), "Refresh current section (Ctrl+R)");
}

// Copy diagnostics puts a report starting app.version= on the clipboard and confirms with a Copied
// tooltip. Tooltips are hidden before and after, so none carries between tests.
TEST_F(MainWindowTest, CopyDiagnosticsPutsTheReportOnTheClipboardAndSaysCopied) {
    window->show();
    QToolTip::hideText();
    QApplication::clipboard()->clear();
    window->menuBar()->findChild<QAction*>("menu-copy-diagnostics")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("app.version="));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Copied");
    QToolTip::hideText();
}

// A deep link is trimmed and case-folded. QEV opens findings on review with the evidence lens,
// replacing saved searches. bylaw leaves the findings pane untouched. An unknown link changes
// nothing, and no link goes to findings.
TEST_F(MainWindowTest, DeepLinksAndTheOpenIntent) {
    navigation.setResearchLens(ResearchLens::savedSearches);
    window->openOnDeepLink(std::string(" QEV "));
    EXPECT_EQ(navigation.sidebarSelection(), SidebarItem::findings);
    EXPECT_EQ(navigation.findingsPane(), FindingsPane::review);
    EXPECT_EQ(navigation.researchLens(), ResearchLens::evidence);
    navigation.setFindingsPane(FindingsPane::radar);
    window->openOnDeepLink(std::string("bylaw"));
    EXPECT_EQ(navigation.sidebarSelection(), SidebarItem::bylaw);
    EXPECT_EQ(navigation.findingsPane(), FindingsPane::radar);
    window->openOnDeepLink(std::string("nowhere"));
    EXPECT_EQ(navigation.sidebarSelection(), SidebarItem::bylaw);
    window->openOnDeepLink(std::nullopt);  // the tray popup's tab: live
    EXPECT_EQ(navigation.sidebarSelection(), SidebarItem::findings);
}

// Resizing below the 1180 by 640 minimum is refused. The title puts the selected destination after
// the application's prefix.
TEST_F(MainWindowTest, MinimumSizeAndTitle) {
    EXPECT_EQ(window->minimumSize(), QSize(1180, 640));
    window->resize(400, 300);
    EXPECT_GE(window->width(), 1180);
    navigation.setSidebarSelection(SidebarItem::decisions);
    EXPECT_EQ(window->windowTitle(), "Vantorel — Decisions");
}

TEST(WindowTitle, FallsBackBySuffixLength) {
    const QString fits = QString(37, 'a');  // "Vantorel — " is 11: 48 in all
    EXPECT_EQ(responsiveWindowTitle(fits, SidebarItem::team), "Vantorel — " + fits);
    // Forty characters fit alone but not with the prefix, 51 in all, so the prefix is dropped. At
    // 41 even the given text is dropped for the destination name.
    const QString forty = QString(40, 'b');
    EXPECT_EQ(responsiveWindowTitle(forty, SidebarItem::team), forty);
    EXPECT_EQ(responsiveWindowTitle(QString(41, 'c'), SidebarItem::team), "Team");
    // Characters as the user counts them: a flag is one.
    QString flags;
    // Each appended flag spans several UTF-16 code units, so the QString's length is far over 40.
    // Counted as 37 characters, it keeps the full title just as 37 letters did.
    for (int i = 0; i < 37; ++i) flags += QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    EXPECT_EQ(responsiveWindowTitle(flags, SidebarItem::team), "Vantorel — " + flags);
    // The suffix joins the destination name and the given label with a middle dot.
    EXPECT_EQ(windowTitleSuffix(SidebarItem::findings, "my app"), "Findings · my app");
}

// Runs the render test once per appearance, and names the instances Dark and Light.
class MainWindowRenders : public MainWindowTest, public ::testing::WithParamInterface<qevkit::Appearance> {};

// Destinations are built on later event-loop turns. Each grab therefore waits up to five seconds
// for the detail's current widget to differ from the previous one.
TEST_P(MainWindowRenders, EveryDestination) {
    const bool dark = GetParam() == qevkit::Appearance::dark;
    qevkitui::ActiveAppearance::shared().setForced(GetParam());
    state.setStatus({qevkit::EnvCheckState::ready(), 3, 7, 2, ShellStatus::Stats{12400, 9}});
    window->resize(1360, 840);
    window->show();
    QApplication::processEvents();
    // The first destination is placed a few turns after the first frame:
    // each render waits until its destination is the one in the detail.
    const auto* detail = window->findChild<QStackedWidget*>("detail");
    ASSERT_NE(detail, nullptr);
    const QWidget* before = nullptr;
    for (SidebarItem item : allSidebarItems) {
        navigation.setSidebarSelection(item);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return detail->currentWidget() != nullptr && detail->currentWidget() != before; }, 5000))
            << qevkit::rawValue(item);
        before = detail->currentWidget();
        QApplication::processEvents();
        const std::string name = "main_window_" + std::string(qevkit::rawValue(item)) + (dark ? "_dark" : "_light");
        const QImage image = window->grab().toImage();
        // The grab must match the requested size, so the window was laid out at 1360 by 840 and
        // not held at its minimum.
        EXPECT_EQ(image.size(), QSize(1360, 840));
        image.save(testsupport::renderPath(name));
    }
    // The banners over the findings board, once.
    testsupport::writeFile(handoffs + "/latest.md", "brief");
    // The handoff file with the flag, an export note and a problem status raise all three banners
    // for a single grab.
    recovery.setShowBanner(true);
    state.note = "Exported Alerts · 2048 bytes";
    emit state.exportNoteChanged();
    state.setStatus(
        {qevkit::EnvCheckState::problem("node not found. Set its path in Settings."), 0, 0, 0, std::nullopt});
    navigation.setSidebarSelection(SidebarItem::findings);
    QApplication::processEvents();
    window->grab().toImage().save(
        testsupport::renderPath(std::string("main_window_banners") + (dark ? "_dark" : "_light")));
    // A refresh under way, its words beside the toolbar's control.
    state.holdSteps = true;
    window->refresh();
    QApplication::processEvents();
    window->grab().toImage().save(
        testsupport::renderPath(std::string("main_window_refreshing") + (dark ? "_dark" : "_light")));
    for (auto& step : state.held) step();
    state.held.clear();
    // Every symbol used across these renders must have a glyph.
    EXPECT_TRUE(qevkitui::symbolsWithoutGlyph().empty());
}

INSTANTIATE_TEST_SUITE_P(BothAppearances, MainWindowRenders,
                         ::testing::Values(qevkit::Appearance::dark, qevkit::Appearance::light),
                         [](const auto& info) { return info.param == qevkit::Appearance::dark ? "Dark" : "Light"; });

TEST_F(MainWindowTest, ADestinationsScreenComesFromTheFactoryWhenItBuildsOne) {
    // The fixture's window is destroyed first, so only the new window reacts to the shared
    // navigation state.
    window.reset();
    std::vector<SidebarItem> asked;
    window = std::make_unique<MainWindowView>(
        ShellContext{navigation, state, recovery, defaults, [&](SidebarItem item) -> QWidget* {
                         asked.push_back(item);
                         if (item != SidebarItem::findings) return nullptr;
                         auto* screen = new QWidget;
                         screen->setObjectName("built-findings");
                         return screen;
                     }});
    navigation.setSidebarSelection(SidebarItem::findings);
    EXPECT_EQ(window->currentScreen()->objectName(), "built-findings");
    navigation.setSidebarSelection(SidebarItem::team);
    EXPECT_EQ(window->currentScreen()->objectName(), "detail-team");
    navigation.setSidebarSelection(SidebarItem::findings);
    // Built once and kept.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), SidebarItem::findings), 1);
}

// On screen, a switch onto a destination not made yet leaves the making to a
// later turn; one already made is shown within the switch.
TEST_F(MainWindowTest, ADestinationNotMadeYetIsMadeAfterTheSwitchAndThenShown) {
    window.reset();
    std::vector<SidebarItem> asked;
    window = std::make_unique<MainWindowView>(
        ShellContext{navigation, state, recovery, defaults, [&](SidebarItem item) -> QWidget* {
                         asked.push_back(item);
                         auto* screen = new QWidget;
                         screen->setObjectName("built-" + QString::fromUtf8(qevkit::rawValue(item)));
                         return screen;
                     }});
    // Findings is selected before show, so the first screen shown is the one built for findings.
    navigation.setSidebarSelection(SidebarItem::findings);
    window->show();
    const auto* detail = find<QStackedWidget>("detail");
    const auto shown = [&] { return detail->currentWidget() ? detail->currentWidget()->objectName() : QString(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == "built-findings"; }, 5000));

    navigation.setSidebarSelection(SidebarItem::team);
    // Right after the switch, team has not been asked for and findings is still shown. Both change
    // only on a later turn.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), SidebarItem::team), 0);
    EXPECT_EQ(shown(), "built-findings");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == "built-team"; }, 5000));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), SidebarItem::team), 1);
    EXPECT_TRUE(detail->currentWidget()->isVisible());

    navigation.setSidebarSelection(SidebarItem::findings);
    EXPECT_EQ(shown(), "built-findings");
    // Switched away before it was made, a destination is never shown.
    navigation.setSidebarSelection(SidebarItem::bylaw);
    navigation.setSidebarSelection(SidebarItem::findings);
    QTest::qWait(50);
    EXPECT_EQ(shown(), "built-findings");
    EXPECT_EQ(window->currentScreen()->objectName(), "built-findings");
}

// A destination made in its own turn is laid out at the detail's size while
// still hidden, so the turn that shows it has only to paint it.
TEST_F(MainWindowTest, ADestinationIsLaidOutHiddenInTheTurnThatMakesIt) {
    window.reset();
    QWidget* team = nullptr;
    QWidget* line = nullptr;
    window = std::make_unique<MainWindowView>(
        ShellContext{navigation, state, recovery, defaults, [&](SidebarItem item) -> QWidget* {
                         auto* screen = new QWidget;
                         screen->setObjectName("built-" + QString::fromUtf8(qevkit::rawValue(item)));
                         if (item != SidebarItem::team) return screen;
                         // The team screen gets a zero-margin layout with one child, so the
                         // child's width can be compared with the detail's contents width.
                         auto* column = new QVBoxLayout(screen);
                         column->setContentsMargins(0, 0, 0, 0);
                         line = new QWidget;
                         column->addWidget(line);
                         return team = screen;
                     }});
    navigation.setSidebarSelection(SidebarItem::findings);
    window->show();
    const auto* detail = find<QStackedWidget>("detail");
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->currentWidget() != nullptr; }, 5000));

    navigation.setSidebarSelection(SidebarItem::team);
    ASSERT_TRUE(QTest::qWaitFor([&] { return team != nullptr; }, 5000));
    // Seen as soon as it is built, team is still hidden, yet already polished and sized to the
    // detail's contents rect, with its child just as wide.
    EXPECT_FALSE(team->isVisible());
    EXPECT_TRUE(team->testAttribute(Qt::WA_WState_Polished));
    EXPECT_EQ(team->geometry(), detail->contentsRect());
    EXPECT_EQ(line->width(), detail->contentsRect().width());

    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->currentWidget() == team; }, 5000));
    EXPECT_TRUE(team->isVisible());
    EXPECT_EQ(team->geometry(), detail->contentsRect());
}

// Each secondary window is made fresh for each key, and must be active to receive it. It must hide
// on Escape and on Ctrl+W alike.
TEST(SecondaryWindows, CloseWithEscapeAndCtrlW) {
    struct Case {
        QWidget* (*make)();
        const char* name;
    } cases[] = {{vantorel::makeAssistantWindow, "ivu-window"}};
    for (const auto& c : cases)
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            std::unique_ptr<QWidget> window(c.make());
            EXPECT_EQ(window->objectName(), c.name);
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << c.name;
            QTest::keySequence(window.get(), keys);
            EXPECT_FALSE(window->isVisible()) << c.name << " " << keys.toString().toStdString();
        }
}

// Geometry set on one window is restored by the next window built on the same defaults, both size
// and top-left corner.
TEST_F(MainWindowTest, SizeAndPlaceAreKeptForTheNextStart) {
    window->show();
    window->setGeometry(40, 60, 1400, 900);
    window->hide();
    window.reset();
    window = std::make_unique<MainWindowView>(ShellContext{navigation, state, recovery, defaults});
    window->show();
    EXPECT_EQ(window->size(), QSize(1400, 900));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 60));
    // Nothing kept, or nothing usable: the default size.
    window.reset();
    // A stored value that cannot be read as a geometry is ignored like a missing one, giving the
    // 1360 by 840 default.
    defaults.set(MainWindowView::kGeometryKey, "not a geometry");
    window = std::make_unique<MainWindowView>(ShellContext{navigation, state, recovery, defaults});
    EXPECT_EQ(window->size(), QSize(1360, 840));
}

namespace {

TEST_F(MainWindowTest, TheBottomBannerSitsUnderTheDetail) {
    window.reset();
    ShellContext context{navigation, state, recovery, defaults};
    // Shown as it is made, as the consent banner shows itself when bound:
    // inside the window, that opens no window of its own.
    bool ownWindow = true;
    // The hook gets a parent inside the window and shows its banner at once. ownWindow records
    // whether that made a top-level or native window, which must not happen.
    context.bottomBanner = [&ownWindow](QWidget* parent) {
        auto* banner = new QWidget(parent);
        banner->setObjectName("signals-banner");
        banner->setVisible(true);
        ownWindow = banner->isWindow() || banner->testAttribute(Qt::WA_WState_Created);
        return banner;
    };
    window = std::make_unique<MainWindowView>(context);
    EXPECT_FALSE(ownWindow);
    auto* banner = find("signals-banner");
    ASSERT_TRUE(banner);
    // In the detail column (held at the left in a row of its own), under the detail.
    EXPECT_TRUE(find("detail-column")->isAncestorOf(banner));
    window->resize(1180, 640);
    window->show();
    QApplication::processEvents();
    // The banner's top must be at or below the detail's bottom edge, both in window coordinates.
    EXPECT_GE(banner->mapTo(window.get(), QPoint(0, 0)).y(),
              find("detail")->mapTo(window.get(), QPoint(0, find("detail")->height())).y());
}

}  // namespace

namespace {

// Without an openWelcome hook the welcome entry is absent. With one, it sits directly after
// settings in the file menu and calls the hook once when triggered.
TEST_F(MainWindowTest, TheWelcomeEntryFollowsSettings) {
    EXPECT_EQ(window->menuBar()->findChild<QAction*>("menu-welcome"), nullptr);
    window.reset();
    int opened = 0;
    ShellContext context{navigation, state, recovery, defaults};
    context.openWelcome = [&opened] { ++opened; };
    window = std::make_unique<MainWindowView>(context);
    auto* file = window->menuBar()->findChild<QMenu*>("menu-file");
    ASSERT_TRUE(file);
    const QList<QAction*> items = file->actions();
    qsizetype settings = -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == "menu-settings") settings = i;
    ASSERT_GE(settings, 0);
    ASSERT_LT(settings + 1, items.size());
    EXPECT_EQ(items[settings + 1]->objectName(), "menu-welcome");
    EXPECT_EQ(items[settings + 1]->text(), "Welcome to Vantorel…");
    items[settings + 1]->trigger();
    EXPECT_EQ(opened, 1);
}

}  // namespace
