/*
 * Builds the board actions that each sidebar destination offers, turns a chosen action into
 * navigation changes, and lists the Export submenu's entries. Every call creates the actions again
 * with titles from the shared localizer, so callers get the current language each time. An
 * action's id joins a fixed prefix with the raw value of its lens or pane. perform switches on the
 * kind's type to set the destination, lens or pane, or to focus the board search.
 */
#include "vantorel/shell/commands/shell_command_catalog.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "vantorel/state/navigation/navigation_state.h"

namespace vantorel::ShellCommandCatalog {

using qevkit::L10n;
using Type = ShellAction::Kind::Type;

namespace {

// The pane field is filled with drift only because Kind needs some value. Kind's equality ignores
// it for lens actions, so two lens actions compare by lens alone.
ShellAction lensAction(ResearchLens lens, const char* titleKey, const char* image) {
    return {"findings-lens-" + std::string(qevkit::rawValue(lens)),
            L10n::shared().t(titleKey),
            image,
            {Type::researchLens, lens, DecisionsPane::drift}};
}

// All three pane actions share one image. The lens field is filled with evidence and is ignored by
// Kind's equality for pane actions.
ShellAction paneAction(DecisionsPane pane, const char* titleKey) {
    return {"decisions-lens-" + std::string(qevkit::rawValue(pane)),
            L10n::shared().t(titleKey),
            "line.3.horizontal.decrease.circle",
            {Type::decisionsLens, ResearchLens::evidence, pane}};
}

}  // namespace

// Built afresh on every call, so its title follows a change of language.
ShellAction findInBoard() {
    return {"find-in-board", L10n::shared().t("vl.app.findInThisBoard"), "magnifyingglass", {}};
}

std::vector<ShellAction> actions(SidebarItem destination, DecisionsPane decisionsPane) {
    switch (destination) {
        case SidebarItem::findings:
            return {lensAction(ResearchLens::evidence, "vl.research.evidence", "magnifyingglass"),
                    lensAction(ResearchLens::collections, "vl.research.collections", "rectangle.stack"),
                    lensAction(ResearchLens::savedSearches, "vl.research.savedSearches", "bookmark"),
                    lensAction(ResearchLens::researchRuns, "vl.research.researchRuns", "play.circle"), findInBoard()};
        case SidebarItem::decisions: {
            std::vector<ShellAction> list{paneAction(DecisionsPane::drift, "vl.app.drift"),
                                          paneAction(DecisionsPane::journey, "vl.app.journey"),
                                          paneAction(DecisionsPane::evidence, "vl.app.evidence")};
            // The board search is offered on the decisions destination only while its evidence
            // pane is chosen.
            if (decisionsPane == DecisionsPane::evidence) list.push_back(findInBoard());
            return list;
        }
        case SidebarItem::overview:
        case SidebarItem::bylaw:
        // These three destinations get no actions, and emptyNote gives a note for exactly these
        // three.
        case SidebarItem::team: return {};
    }
    // Reached only for a value outside the enum, which yields no actions.
    return {};
}

std::optional<std::string> emptyNote(SidebarItem destination) {
    switch (destination) {
        case SidebarItem::overview: return L10n::shared().t("vl.app.nothingExtraHereOverviewS");
        case SidebarItem::bylaw: return L10n::shared().t("vl.app.nothingExtraHereBylawS");
        case SidebarItem::team: return L10n::shared().t("vl.app.nothingExtraHereTeamS");
        case SidebarItem::findings:
        case SidebarItem::decisions: return std::nullopt;
    }
    return std::nullopt;
}

void perform(const ShellAction& action, NavigationState& navigation) {
    switch (action.kind.type) {
        case Type::researchLens:
            // The destination is switched first. The lens and the findings pane are then set
            // there, and the pane becomes evidence whichever lens was chosen.
            navigation.setSidebarSelection(SidebarItem::findings);
            navigation.setResearchLens(action.kind.lens);
            navigation.setFindingsPane(FindingsPane::evidence);
            break;
        case Type::decisionsLens:
            navigation.setSidebarSelection(SidebarItem::decisions);
            navigation.setDecisionsPane(action.kind.pane);
            break;
        // The board search keeps the current destination and only asks for focus on the evidence
        // search.
        case Type::focusBoardSearch: navigation.focusEvidenceSearch(); break;
    }
}

std::vector<ShellExport> menuExports() {
    std::vector<ShellExport> list;
    // Each kind except kestrune gets an entry with its bodies. For example, if the kinds were live
    // and kestrune, the list would be live with bodies, then kestrune as metadata only.
    for (ExportKind kind : allExportKinds)
        if (kind != ExportKind::kestrune) list.push_back({kind, true});
    list.push_back({ExportKind::kestrune, false});
    return list;
}

}  // namespace vantorel::ShellCommandCatalog
