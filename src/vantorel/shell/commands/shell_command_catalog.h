#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vantorel/shell/commands/shell_action.h"
#include "vantorel/shell/commands/shell_export.h"
#include "vantorel/state/navigation/sidebar_item.h"

namespace vantorel {

class NavigationState;

// The board actions of each destination, what performing one does, what to
// say where there are none, and the Export submenu's entries.
namespace ShellCommandCatalog {

// Findings: the four research lenses, then the board search. Decisions: the
// three panes, then the board search only on the evidence pane. The other
// destinations have none.
std::vector<ShellAction> actions(SidebarItem destination, DecisionsPane decisionsPane);
// The note shown where a destination has no actions; none for findings and
// decisions.
std::optional<std::string> emptyNote(SidebarItem destination);
// Switches destination, pane or lens, or asks for the board's search; never
// opens a window.
void perform(const ShellAction& action, NavigationState& navigation);
// Every kind with its bodies but the session-history archive, which comes
// last and only as metadata.
std::vector<ShellExport> menuExports();
// The board search action.
ShellAction findInBoard();

}  // namespace ShellCommandCatalog

}  // namespace vantorel
