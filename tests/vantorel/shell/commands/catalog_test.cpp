// The board actions of each destination, shared by menu bar and toolbar.
#include <gtest/gtest.h>

#include "qevkit/foundation/core/defaults.h"
#include "vantorel/shell/commands/shell_command_catalog.h"
#include "vantorel/state/navigation/navigation_state.h"

using namespace vantorel;

namespace {
// Reduces actions to their ids, so whole lists, order included, compare in one expectation.
std::vector<std::string> ids(const std::vector<ShellAction>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) out.push_back(a.id);
    return out;
}
using Ids = std::vector<std::string>;
}  // namespace

// Findings offers its four lenses and then find-in-board. Decisions always offers its three
// lenses, and adds find-in-board only when its pane is evidence, so the drift and evidence calls
// differ by that one entry.
TEST(ShellCommandCatalog, ActionsPerDestination) {
    EXPECT_EQ(ids(ShellCommandCatalog::actions(SidebarItem::findings, DecisionsPane::drift)),
              (Ids{"findings-lens-evidence", "findings-lens-collections", "findings-lens-savedSearches",
                   "findings-lens-researchRuns", "find-in-board"}));
    EXPECT_EQ(ids(ShellCommandCatalog::actions(SidebarItem::decisions, DecisionsPane::drift)),
              (Ids{"decisions-lens-drift", "decisions-lens-journey", "decisions-lens-evidence"}));
    EXPECT_EQ(ids(ShellCommandCatalog::actions(SidebarItem::decisions, DecisionsPane::evidence)),
              (Ids{"decisions-lens-drift", "decisions-lens-journey", "decisions-lens-evidence", "find-in-board"}));
    // Overview, bylaw and team have no board actions and an empty note instead. Findings and
    // decisions are the reverse: actions and no note.
    for (SidebarItem item : {SidebarItem::overview, SidebarItem::bylaw, SidebarItem::team}) {
        EXPECT_TRUE(ShellCommandCatalog::actions(item, DecisionsPane::evidence).empty());
        EXPECT_TRUE(ShellCommandCatalog::emptyNote(item).has_value());
    }
    EXPECT_EQ(ShellCommandCatalog::emptyNote(SidebarItem::overview),
              "Nothing extra here — Overview's one action is on the board.");
    EXPECT_FALSE(ShellCommandCatalog::emptyNote(SidebarItem::findings));
    EXPECT_FALSE(ShellCommandCatalog::emptyNote(SidebarItem::decisions));
    // The fifth findings action equals the one findInBoard returns, so the shared command compares
    // equal wherever it appears.
    auto findings = ShellCommandCatalog::actions(SidebarItem::findings, DecisionsPane::drift);
    EXPECT_EQ(findings[2].title, "Saved Searches");
    EXPECT_EQ(findings[2].systemImage, "bookmark");
    EXPECT_EQ(findings[4], ShellCommandCatalog::findInBoard());
}

// No window exists here. Performing an action drives only the navigation state, which also writes
// the selection through to the defaults store as its raw name.
TEST(ShellCommandCatalog, PerformingSwitchesWithoutWindows) {
    qevkit::InMemoryDefaults defaults;
    NavigationState nav(defaults);
    nav.setSidebarSelection(SidebarItem::team);
    auto findings = ShellCommandCatalog::actions(SidebarItem::findings, nav.decisionsPane());
    // Performing a findings lens from the team board switches the sidebar to findings, sets that
    // lens, and puts the findings pane on evidence, all in one call.
    ShellCommandCatalog::perform(findings[1], nav);  // collections
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::findings);
    EXPECT_EQ(nav.researchLens(), ResearchLens::collections);
    EXPECT_EQ(nav.findingsPane(), FindingsPane::evidence);
    EXPECT_EQ(defaults.string(NavigationState::kSelectionKey), "findings");

    // The list is taken for the current decisions pane, so the index 1 picked next is the journey
    // lens.
    auto decisions = ShellCommandCatalog::actions(SidebarItem::decisions, nav.decisionsPane());
    ShellCommandCatalog::perform(decisions[1], nav);
    EXPECT_EQ(nav.sidebarSelection(), SidebarItem::decisions);
    EXPECT_EQ(nav.decisionsPane(), DecisionsPane::journey);
    ShellCommandCatalog::perform(ShellCommandCatalog::findInBoard(), nav);
    EXPECT_EQ(nav.focusEvidenceSearchNonce(), 0);  // the journey pane has no search
    // Switching to the evidence lens first lets the next find-in-board request reach a search
    // field, moving the nonce from 0 to 1. The nonce counts only requests that landed.
    ShellCommandCatalog::perform(decisions[2], nav);
    ShellCommandCatalog::perform(ShellCommandCatalog::findInBoard(), nav);
    EXPECT_EQ(nav.focusEvidenceSearchNonce(), 1);
}

// Menu exports keep a fixed order with the archive entry last, whose title and tooltip promise
// metadata only. The loop checks every entry so that none of the archive kind also includes
// archive bodies.
TEST(ShellCommandCatalog, ExportsEndWithTheArchiveAsMetadata) {
    auto exports = ShellCommandCatalog::menuExports();
    std::vector<std::string> got;
    for (const auto& e : exports) got.push_back(e.id());
    EXPECT_EQ(got, (Ids{"live-full", "qev-full", "audit-full", "alerts-full", "fleet-full", "kestrune-meta"}));
    EXPECT_EQ(exports.back().title(), "Local archive (metadata only)…");
    EXPECT_EQ(exports.back().tooltip(), "Ids, roles and timestamps only — no decrypted text.");
    EXPECT_EQ(exports[0].title(), "Live sessions");
    EXPECT_EQ(exports[0].tooltip(), "Session radar metadata only — no transcript bodies.");
    for (const auto& e : exports) EXPECT_FALSE(e.kind == ExportKind::kestrune && e.includesArchiveBodies);
}
