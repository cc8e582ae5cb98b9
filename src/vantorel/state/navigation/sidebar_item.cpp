/*
 * Maps the sidebar destinations to and from their raw and older names, and to their sidebar
 * positions, localised titles, icons and icon hues, each through a switch over all five items.
 */
#include "vantorel/state/navigation/sidebar_item.h"

#include "qevkit/foundation/l10n/l10n.h"

namespace vantorel {

std::optional<SidebarItem> resolvingKnownLegacy(std::string_view text) {
    // A current raw value is matched first; older names are tried only when none matched.
    if (auto item = qevkit::fromRawValue<SidebarItem>(text)) return item;
    // Four former route names all land on the findings.
    if (text == "qev" || text == "alerts" || text == "live" || text == "audit") return SidebarItem::findings;
    if (text == "kestrune") return SidebarItem::decisions;
    if (text == "projects") return SidebarItem::overview;
    return std::nullopt;
}

// Unknown text, the empty string included, gives the overview.
SidebarItem resolvingLegacy(std::string_view text) {
    return resolvingKnownLegacy(text).value_or(SidebarItem::overview);
}

// Relies on the declaration order starting at zero: overview gives 1 and team gives 5.
int position(SidebarItem item) { return static_cast<int>(item) + 1; }

std::string title(SidebarItem item) {
    switch (item) {
        // Looked up on each call, not cached here.
        case SidebarItem::overview: return qevkit::L10n::shared().t("vl.route.overview");
        case SidebarItem::findings: return qevkit::L10n::shared().t("vl.route.findings");
        case SidebarItem::bylaw: return qevkit::L10n::shared().t("vl.route.bylaw");
        case SidebarItem::decisions: return qevkit::L10n::shared().t("vl.route.decisions");
        case SidebarItem::team: return qevkit::L10n::shared().t("vl.route.team");
    }
    // Reached only for a value outside the enum.
    return {};
}

qevkit::VantorIcon icon(SidebarItem item) {
    switch (item) {
        case SidebarItem::overview: return qevkit::VantorIcon::overview;
        case SidebarItem::findings: return qevkit::VantorIcon::findings;
        case SidebarItem::bylaw: return qevkit::VantorIcon::bylaw;
        case SidebarItem::decisions: return qevkit::VantorIcon::decisions;
        case SidebarItem::team: return qevkit::VantorIcon::team;
    }
    return qevkit::VantorIcon::overview;
}

qevkit::IconHue iconHue(SidebarItem item) {
    switch (item) {
        case SidebarItem::overview:
        // The overview and the findings share the indigo hue.
        case SidebarItem::findings: return qevkit::IconHue::indigo;
        case SidebarItem::bylaw: return qevkit::IconHue::orchid;
        case SidebarItem::decisions: return qevkit::IconHue::sky;
        case SidebarItem::team: return qevkit::IconHue::magenta;
    }
    return qevkit::IconHue::indigo;
}

}  // namespace vantorel
