// The keyboard card of the settings window lists the main window's real
// shortcuts: every row is an action of the menu bar on those keys.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "qevkit/foundation/core/defaults.h"
#include "qevkit/settings/general/keyboard_map.h"
#include "support/test_env.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/shell/window/main_window.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace {

// Builds a main window over in-memory defaults and a quiet state bridge. Fields are declared so
// each exists before the members that take it, since members initialise in declaration order. The
// recovery state keeps its handoffs in a folder under the test support path.
struct KeyboardMapShell {
    qevkit::InMemoryDefaults defaults;
    vantorel::NavigationState navigation{defaults};
    vantorel::QuietStateBridge state;
    vantorel::CrashRecoveryState recovery{defaults, testsupport::TestEnv::current().paths.supportFolder + "/h"};
    int updateChecks = 0;
    std::unique_ptr<vantorel::MainWindowView> window;

    explicit KeyboardMapShell(bool withUpdates) {
        vantorel::ShellContext context{navigation, state, recovery, defaults};
        // The update hook is set only when asked, so tests can compare a window with and without
        // it. The hook captures this, and the window, declared last, is destroyed first, so the
        // counter outlives it.
        if (withUpdates) context.checkForUpdates = [this] { ++updateChecks; };
        window = std::make_unique<vantorel::MainWindowView>(context);
    }
    // The menu bar's actions by their portable shortcut text.
    std::map<std::string, QAction*> byKeys() const {
        // Keys are the portable shortcut text, such as Ctrl+1, matching the keyboard map's rows on
        // any platform. Actions without a shortcut are skipped, and a later action with the same
        // keys replaces an earlier one.
        std::map<std::string, QAction*> found;
        for (QAction* action : window->menuBar()->findChildren<QAction*>())
            if (!action->shortcut().isEmpty())
                found[action->shortcut().toString(QKeySequence::PortableText).toStdString()] = action;
        return found;
    }
};

// Route rows and action rows together must be exactly the ten entries below. Each row's keys must
// land on a menu bar action with the expected object name, so the settings card cannot list a
// shortcut the menu bar lacks.
TEST(KeyboardMapMenu, EveryListedShortcutIsTheMenuBars) {
    KeyboardMapShell shell(false);
    const auto actions = shell.byKeys();
    std::vector<qevkit::KeyboardMap::Row> rows = qevkit::KeyboardMap::routeRows();
    rows.insert(rows.end(), qevkit::KeyboardMap::actionRows().begin(), qevkit::KeyboardMap::actionRows().end());
    const std::map<std::string, std::string> menuItem = {
        {"Ctrl+1", "menu-go-overview"},  {"Ctrl+2", "menu-go-findings"},     {"Ctrl+3", "menu-go-bylaw"},
        {"Ctrl+4", "menu-go-decisions"}, {"Ctrl+5", "menu-go-team"},         {"Ctrl+F", "menu-find"},
        {"Ctrl+K", "menu-radar-search"}, {"Ctrl+Shift+K", "menu-assistant"}, {"Ctrl+,", "menu-settings"},
        {"Ctrl+R", "menu-refresh"}};
    // With equal sizes, a row whose keys are missing from the table would make at() throw, and any
    // extra row would change the count.
    ASSERT_EQ(rows.size(), menuItem.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keys);
        ASSERT_TRUE(actions.contains(row.keys));
        EXPECT_EQ(actions.at(row.keys)->objectName().toStdString(), menuItem.at(row.keys));
    }
}

// The update entry exists only when the context carries a check function. Triggering it calls that
// function exactly once.
TEST(KeyboardMapMenu, CheckForUpdatesIsOfferedOnlyWithAnUpdater) {
    KeyboardMapShell without(false);
    EXPECT_FALSE(without.window->menuBar()->findChild<QAction*>("menu-check-for-updates"));
    KeyboardMapShell with(true);
    QAction* check = with.window->menuBar()->findChild<QAction*>("menu-check-for-updates");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "Check for Updates…");
    check->trigger();
    EXPECT_EQ(with.updateChecks, 1);
}

// Where an application menu would hold it: right after the application's
// information, a group of its own above the settings.
TEST(KeyboardMapMenu, CheckForUpdatesLeadsTheApplicationCommands) {
    // The file menu is flattened to object names, with separators as dashes. The update entry
    // needs a separator on each side and settings right after. check of at least 1 keeps mid's
    // start from going negative.
    KeyboardMapShell with(true);
    auto* file = with.window->menuBar()->findChild<QMenu*>("menu-file");
    ASSERT_TRUE(file);
    QStringList order;
    for (QAction* action : file->actions())
        order << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    const qsizetype check = order.indexOf("menu-check-for-updates");
    ASSERT_GE(check, 1);
    EXPECT_EQ(order.mid(check - 1, 4), (QStringList{"-", "menu-check-for-updates", "-", "menu-settings"}));
}

}  // namespace
