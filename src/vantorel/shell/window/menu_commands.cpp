/*
 * Builds the menu bar's six menus from the handlers and the command catalog, then keeps the Find
 * item and the export items in step with the state. Items made through addItem call their handler
 * only when one is set, while export and lens items call the state bridge or the catalog directly.
 * After building, the constructor connects navigation and status changes to syncFind and
 * syncExports and runs both once, so enabled states are right before any signal arrives.
 */
#include "vantorel/shell/window/menu_commands.h"

#include <QMenu>
#include <QMenuBar>

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/shell/bridge/state_bridge.h"
#include "vantorel/shell/commands/shell_command_catalog.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

using qevkitui::localized;
using qevkitui::qtext;

using qevkit::L10n;

namespace {

// Adds an action titled `title` named `name` to `menu`; the lambda holds its own copy of `run` and
// calls it only when set, so an empty handler gives an item that does nothing when chosen. The
// connection's context is the menu, so it lasts only as long as the menu does.
QAction* addItem(QMenu* menu, const QString& title, const char* name, std::function<void()> run) {
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, menu, [run] {
        if (run) run();
    });
    return action;
}

}  // namespace

MenuCommands::MenuCommands(QMenuBar* bar, NavigationState& navigation, StateBridge& state, Handlers handlers,
                           QObject* parent)
    : QObject(parent), navigation_(navigation), state_(state), handlers_(std::move(handlers)) {
    QMenu* file = bar->addMenu(localized("vl.window.menuFile"));
    file->setObjectName("menu-file");
    export_ = file->addMenu(localized("vl.app.export"));
    export_->setObjectName("menu-export");
    export_->setToolTipsVisible(true);
    // One item per catalog export, named "menu-export-" plus its id; each lambda captures its
    // entry by value, so the entry outlives the loop. Whether the items are enabled is left to
    // syncExports.
    for (const ShellExport& entry : ShellCommandCatalog::menuExports()) {
        QAction* item = export_->addAction(qtext(entry.title()));
        item->setObjectName(qtext("menu-export-" + entry.id()));
        item->setToolTip(qtext(entry.tooltip()));
        connect(item, &QAction::triggered, this, [this, entry] { state_.exportData(entry); });
    }
    file->addSeparator();
    // The application's own commands, in the order of an application menu:
    // the update check in a group of its own, then the settings and welcome.
    if (handlers_.checkForUpdates) {
        // Without an update handler neither this item nor its separator is added.
        addItem(file, localized("qev.update.menu.checkForUpdates"), "menu-check-for-updates",
                handlers_.checkForUpdates);
        file->addSeparator();
    }
    QAction* settings = addItem(file, localized("vl.window.settingsItem"), "menu-settings", handlers_.openSettings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // Unlike settings and quit, which are added even with no handler, the welcome entry only
    // exists when its handler is set.
    if (handlers_.openWelcome)
        addItem(file, localized("qev.onboard.chrome.menu.vantorel"), "menu-welcome", handlers_.openWelcome);
    file->addSeparator();
    QAction* quit = addItem(file, localized("vl.window.quit"), "menu-quit", handlers_.quit);
    // Named outright: some platform themes (the offscreen one among them)
    // bind no key to the standard Quit.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The application's own commands answer from any of its windows (the
    // settings, the assistant), not only while the main window has focus.
    quit->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* edit = bar->addMenu(localized("vl.window.menuEdit"));
    edit->setObjectName("menu-edit");
    find_ =
        addItem(edit, localized("vl.app.findInThisBoard"), "menu-find", [this] { navigation_.focusEvidenceSearch(); });
    find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    QMenu* view = bar->addMenu(localized("vl.window.menuView"));
    view->setObjectName("menu-view");
    refresh_ = addItem(view, localized("vl.app.refresh"), "menu-refresh", handlers_.refresh);
    refresh_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    QMenu* go = bar->addMenu(localized("vl.window.menuGo"));
    go->setObjectName("menu-go");
    for (SidebarItem item : allSidebarItems) {
        // One item per sidebar item, named "menu-go-" plus the item's raw value; the local string
        // lives until addItem has set the object name from it.
        const std::string name = "menu-go-" + std::string(qevkit::rawValue(item));
        QAction* action = addItem(go, qtext(title(item)), name.c_str(), [this, item] {
            navigation_.setSidebarSelection(item);
            if (handlers_.showMain) handlers_.showMain();
        });
        // The shortcut is Ctrl plus the digit key at the item's position: Key_0 + 3 is Key_3, so
        // position 3 gives Ctrl+3.
        action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + position(item))));
    }
    go->addSeparator();
    findingsLens_ = go->addMenu(localized("vl.app.findingsLens"));
    findingsLens_->setObjectName("menu-findings-lens");
    decisionsLens_ = go->addMenu(localized("vl.app.decisionsLens"));
    decisionsLens_->setObjectName("menu-decisions-lens");
    // Keeps only the lens actions the catalog lists for a destination and pane; each item is named
    // by the action's id and performs it through the catalog on the navigation.
    auto fillLens = [this](QMenu* menu, SidebarItem destination, DecisionsPane pane) {
        for (const ShellAction& action : ShellCommandCatalog::actions(destination, pane)) {
            if (!action.kind.isLens()) continue;
            QAction* item = menu->addAction(qtext(action.title));
            item->setObjectName(qtext(action.id));
            connect(item, &QAction::triggered, this,
                    [this, action] { ShellCommandCatalog::perform(action, navigation_); });
        }
    };
    // The findings lens reads the decisions pane in effect now, once; nothing here refills these
    // lens menus when the pane changes later.
    fillLens(findingsLens_, SidebarItem::findings, navigation_.decisionsPane());
    // The decisions lens is always filled for the evidence pane.
    fillLens(decisionsLens_, SidebarItem::decisions, DecisionsPane::evidence);
    // Opens the radar search and, like the Go items, brings the main window forward when that
    // handler is set.
    QAction* radar = addItem(go, localized("vl.window.radarSearch"), "menu-radar-search", [this] {
        navigation_.openRadarSearch();
        if (handlers_.showMain) handlers_.showMain();
    });
    radar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));

    QMenu* window = bar->addMenu(localized("vl.window.menuWindow"));
    window->setObjectName("menu-window");
    assistant_ = addItem(window, localized("vl.ivu.panel.menuItem"), "menu-assistant", handlers_.openAssistant);
    assistant_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Application-wide, like Quit, so the assistant opens from any of the application's windows.
    assistant_->setShortcutContext(Qt::ApplicationShortcut);
    window->addSeparator();
    addItem(window, localized("vl.window.openMain"), "menu-open-main", handlers_.showMain);

    QMenu* help = bar->addMenu(localized("vl.window.menuHelp"));
    help->setObjectName("menu-help");
    help->setToolTipsVisible(true);
    // addItem returns the action, so the tooltip is set on it in the same expression.
    addItem(help, localized("vl.app.surfaceHealth"), "menu-surface-health", handlers_.showSurfaceHealth)
        ->setToolTip(localized("vl.app.whichAgentSurfacesExistOn"));
    QAction* diagnostics =
        addItem(help, localized("vl.app.copyDiagnostics"), "menu-copy-diagnostics", handlers_.copyDiagnostics);
    diagnostics->setToolTip(localized("vl.app.putsALocalDiagnosticReport"));
    // With no diagnostics handler the item still shows but is disabled.
    diagnostics->setEnabled(static_cast<bool>(handlers_.copyDiagnostics));

    // A destination change and a pane change can both change which actions the board offers, so
    // both resync Find; status changes resync the exports.
    connect(&navigation_, &NavigationState::sidebarSelectionChanged, this, &MenuCommands::syncFind);
    connect(&navigation_, &NavigationState::decisionsPaneChanged, this, &MenuCommands::syncFind);
    connect(&state_, &StateBridge::statusChanged, this, &MenuCommands::syncExports);
    syncFind();
    syncExports();
}

// Find in This Board is on only where the board on show has a search.
void MenuCommands::syncFind() {
    // Searchable when any catalog action for the shown destination and pane is not a lens; with no
    // actions at all, Find is disabled. For example, actions lens, lens, search give true.
    bool searchable = false;
    for (const ShellAction& action :
         ShellCommandCatalog::actions(navigation_.shownDestination(), navigation_.decisionsPane()))
        searchable = searchable || !action.kind.isLens();
    find_->setEnabled(searchable);
}

void MenuCommands::syncExports() {
    // Every export item follows the one canExport flag; none is enabled or disabled on its own.
    for (QAction* action : export_->actions()) action->setEnabled(state_.canExport());
}

}  // namespace vantorel
