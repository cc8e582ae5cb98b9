/*
 * Builds the IDEs tab. It resolves node from the user's override and the home folder, makes the
 * connectors pane over the application's paths, that node and the worker pool, and pins the pane
 * to the top left of a holder row with no margins.
 */
#include <QHBoxLayout>

#include "qevkit/foundation/toolpaths/path_resolver.h"
#include "qevkit/foundation/userconfig/config.h"
#include "vantorel/hub/app_state.h"
#include "vantorel/screens/connectors/ides_settings_pane.h"
#include "vantorel/screens/settings/settings_tabs.h"

namespace vantorel {

// The connectors' own pane, at most 820 points wide, with node as the
// user's setting resolves it now.
QWidget* makeSettingsIdesTab(SettingsTabParts parts) {
    AppState& state = parts.context.state;
    const std::string& override = state.config().nodeOverride();
    // An empty override is passed as nullopt, so the resolver gets no override rather than an
    // empty path.
    const std::optional<std::string> node = qevkit::PathResolver::resolveNode(
        override.empty() ? std::nullopt : std::optional<std::string_view>(override), state.context().paths.home);
    auto* pane = new IDEsSettingsPane(ConnectorsContext::forApplication(state.context().paths, node, state.workers()));
    pane->setMaximumWidth(820);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pane, 1, Qt::AlignTop | Qt::AlignLeft);
    // The pane has stretch 1 and so grows first. Once it reaches its 820-point maximum, any width
    // left over falls to this stretch, which keeps the pane at the left.
    row->addStretch(0);
    return holder;
}

}  // namespace vantorel
