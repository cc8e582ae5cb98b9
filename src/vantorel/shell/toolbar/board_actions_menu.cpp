/*
 * Keeps a menu of the actions for the destination currently shown. It rebuilds from
 * ShellCommandCatalog once at construction and whenever the sidebar selection or the decisions
 * pane changes. Actions whose kind is a lens come first, under a section heading, then a separator
 * and the rest in catalog order. With no actions, the menu holds a single disabled note.
 */
#include "vantorel/shell/toolbar/board_actions_menu.h"

#include "qevkit-ui/kit/kit_l10n.h"
#include "qevkit-ui/kit/symbol_icon.h"
#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/shell/commands/shell_command_catalog.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel {

namespace {}  // namespace

BoardActionsMenu::BoardActionsMenu(NavigationState& navigation, QWidget* parent)
    : QMenu(parent), navigation_(navigation) {
    setObjectName("board-actions-menu");
    connect(&navigation_, &NavigationState::sidebarSelectionChanged, this, &BoardActionsMenu::rebuild);
    connect(&navigation_, &NavigationState::decisionsPaneChanged, this, &BoardActionsMenu::rebuild);
    rebuild();
}

void BoardActionsMenu::rebuild() {
    // Drops the old entries first, so each rebuild starts from an empty menu.
    clear();
    const SidebarItem destination = navigation_.shownDestination();
    const auto actions = ShellCommandCatalog::actions(destination, navigation_.decisionsPane());
    if (actions.empty()) {
        // An absent note gives an entry with empty text, still disabled.
        QAction* note = addAction(qevkitui::qtext(ShellCommandCatalog::emptyNote(destination).value_or("")));
        note->setObjectName("toolbar-board-no-actions");
        note->setEnabled(false);
        return;
    }
    auto add = [this](const ShellAction& action) {
        QAction* item = addAction(qevkitui::symbolIcon(qevkitui::qtext(action.systemImage), qevkit::SystemColor::label),
                                  qevkitui::qtext(action.title));
        item->setObjectName(qevkitui::qtext(action.id));
        // The action is copied into the lambda, so it outlives this loop; perform receives the
        // navigation to act on.
        connect(item, &QAction::triggered, this, [this, action] { ShellCommandCatalog::perform(action, navigation_); });
    };
    // The heading is added only before the first lens action, and the separator only if a heading
    // was added.
    bool sectioned = false;
    for (const ShellAction& action : actions) {
        if (!action.kind.isLens()) continue;
        if (!sectioned) addSection(qevkitui::qtext(qevkit::L10n::shared().t("vl.window.lens")));
        sectioned = true;
        add(action);
    }
    if (sectioned) addSeparator();
    // A second pass adds the non-lens actions, keeping their catalog order.
    for (const ShellAction& action : actions)
        if (!action.kind.isLens()) add(action);
}

}  // namespace vantorel
