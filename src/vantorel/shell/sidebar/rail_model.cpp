/*
 * Supplies the texts the sidebar rail shows for its items, its one section, the footer's status
 * line and the bylaw badge. Each is looked up in the shared localization table, with the title and
 * position filled in as parameters where needed.
 */
#include "vantorel/shell/sidebar/rail_model.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

using qevkit::L10n;

std::string WorkspaceRailItem::accessibilityDescription() const {
    switch (destination) {
        case SidebarItem::overview: return L10n::shared().t("vl.route.overviewA11y");
        case SidebarItem::findings: return L10n::shared().t("vl.route.findingsA11y");
        case SidebarItem::bylaw: return L10n::shared().t("vl.route.bylawA11y");
        case SidebarItem::decisions: return L10n::shared().t("vl.route.decisionsA11y");
        case SidebarItem::team: return L10n::shared().t("vl.route.teamA11y");
    }
    // Reached only for a destination value that the switch does not name; it gives an empty
    // description.
    return {};
}

std::string WorkspaceRailItem::tooltip() const {
    return L10n::shared().t("vl.rail.itemTooltip",
                            {{"title", title(destination)}, {"number", std::to_string(position(destination))}});
}

std::string WorkspaceRailItem::hint() const {
    return L10n::shared().t("vl.rail.showHint", {{"title", title(destination)}});
}

std::string id(WorkspaceRailSection) { return "record"; }

std::string heading(WorkspaceRailSection) { return L10n::shared().t("vl.route.recordSection"); }

std::vector<WorkspaceRailItem> items(WorkspaceRailSection) {
    std::vector<WorkspaceRailItem> list;
    // One item per entry of allSidebarItems, in that order.
    for (SidebarItem item : allSidebarItems) list.push_back({item});
    return list;
}

std::string WorkspaceStatusLine::text(const qevkit::EnvCheckState& env) {
    switch (env.kind) {
        case qevkit::EnvCheckState::Kind::notChecked: return L10n::shared().t("vl.rail.envChecking");
        case qevkit::EnvCheckState::Kind::ready: return L10n::shared().t("vl.rail.envReady");
        case qevkit::EnvCheckState::Kind::problem: return L10n::shared().t("vl.rail.envNeedsAttention");
    }
    return {};
}

std::string BylawRailBadge::text(int ok, int need) {
    // Zero or a negative need gives "?": (3, 0) reads "?" and (3, 5) reads "3/5". ok is not capped
    // at need.
    if (need < 1) return "?";
    return std::to_string(ok) + "/" + std::to_string(need);
}

}  // namespace vantorel
