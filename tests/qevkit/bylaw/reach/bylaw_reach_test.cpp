/*
 * Tests for the bylaw reach snapshot, which turns a bylaw document and the files at its install
 * targets into one row per target, each with a reach state and a match state. The snapshot then
 * yields counts, an attention order for vendor rows, and display text. Rows are either captured
 * from the test home with BylawReachSnapshot::capture or built by hand with row() and snapshot().
 * BylawPrimaryAction::resolve and BylawFirstRun::resolve both read the same snapshot to pick a
 * kind and titles. The install case goes through BylawService's document store on a manual clock,
 * so install and capture share one time source.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_first_run.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/foundation/core/defaults.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using qevkit::BylawDocument;
using qevkit::BylawFirstRun;
using qevkit::BylawInstallTarget;
using qevkit::BylawPrimaryAction;
using qevkit::BylawReachRow;
using qevkit::BylawReachSnapshot;
using Reach = BylawReachRow::Reach;
using Match = BylawReachRow::Match;

// Resolves against the test environment's home and support folder, so hand-built rows get the same
// paths that capture would produce.
qevkit::BylawPlaces places() {
    return {testsupport::TestEnv::current().home, testsupport::TestEnv::current().paths.supportFolder};
}

// Builds a row without touching disk. The path is still resolved through places(), match defaults
// to notApplicable, and vendorPresent defaults to true, so the row counts as an installed tool
// unless the caller says otherwise.
BylawReachRow row(BylawInstallTarget t, Reach r, Match m = Match::notApplicable, bool vendor = true) {
    BylawReachRow out;
    out.target = t;
    out.path = places().resolvedPath(t);
    out.reach = r;
    out.match = m;
    out.vendorPresent = vendor;
    return out;
}

// Wraps hand-made rows with a fixed capture time; the tests using it check only counts, order and
// titles, never the instant.
BylawReachSnapshot snapshot(std::vector<BylawReachRow> rows) {
    return {std::move(rows), qevkit::TimePoint{std::chrono::seconds(1'800'000'000)}};
}

// The empty snapshot has no rows, so every count is zero, there is no mirror row, and the
// last-verified text is "never" for any time passed in.
TEST(BylawReach, EmptyIsNeverMeasured) {
    const BylawReachSnapshot empty = BylawReachSnapshot::empty();
    EXPECT_EQ(empty.need() + empty.ok() + empty.driftedCount() + empty.notReachedCount() + empty.vendorCount(), 0);
    EXPECT_TRUE(empty.vendorRows().empty());
    EXPECT_FALSE(empty.vantorelRow());
    EXPECT_EQ(empty.lastVerifiedText(qevkit::TimePoint{}), "never");
    EXPECT_EQ(empty.summaryLine(), "0 of 0 tools have the current law");
    // With nothing measured, both resolvers ask for a check rather than an install, even though
    // there are zero tools to install into.
    const BylawPrimaryAction action = BylawPrimaryAction::resolve(empty);
    EXPECT_EQ(action.kind, BylawPrimaryAction::Kind::verify);
    EXPECT_EQ(action.title, "Check reach");
    const BylawFirstRun first = BylawFirstRun::resolve(empty);
    EXPECT_EQ(first.kind, BylawFirstRun::Kind::checking);
    EXPECT_FALSE(first.secondaryTitle);
}

// The home has only one tool folder while four targets are enabled, yet capture reports five rows:
// the extra row is a target that is switched off but whose file exists.
TEST(BylawReach, CaptureOfAHomeWithoutAgentFolders) {
    const qevkit::BylawPlaces p = places();
    BylawDocument doc = BylawDocument::defaultDocument({});
    doc.enabledTargets = {BylawInstallTarget::vlMirror, BylawInstallTarget::claudeGlobal,
                          BylawInstallTarget::agentsMdHome, BylawInstallTarget::cursorRulesHome};
    // Creating this folder and writing a file in it makes that vendor present, even though its
    // target is not in enabledTargets.
    fs::create_directories(p.home + "/.grok");
    testsupport::writeFile(p.resolvedPath(BylawInstallTarget::grokInstructionsHome), "x");
    // AGENTS.md with the prefix only; the mirror with bytes that are not UTF-8.
    testsupport::writeFile(p.resolvedPath(BylawInstallTarget::agentsMdHome), "<!-- BEGIN VANTOREL_BYLAW hash=1");
    testsupport::writeFile(p.resolvedPath(BylawInstallTarget::vlMirror),
                           "\xff<!-- BEGIN VANTOREL_BYLAW <!-- END VANTOREL_BYLAW -->");
    const qevkit::TimePoint now{std::chrono::seconds(1'900'000'000)};
    // now is passed in explicitly, so capturedAt equals it exactly and lastVerifiedText can be
    // tested at known offsets from it.
    const BylawReachSnapshot s = BylawReachSnapshot::capture(doc, p, now, nullptr);
    ASSERT_EQ(s.rows.size(), 5u);
    // No row comes out reached: the partial prefix and the block behind a non-UTF-8 byte are not
    // accepted as the installed law.
    EXPECT_EQ(s.rows[0].reach, Reach::notReached);
    EXPECT_EQ(s.rows[1].reach, Reach::vendorAbsent);
    EXPECT_FALSE(s.rows[1].vendorPresent);
    EXPECT_EQ(s.rows[2].reach, Reach::notReached);
    EXPECT_TRUE(s.rows[2].vendorPresent);
    // vendorAbsent rows are tools with no folder in this home, and they carry no file change time
    // because there is no file.
    EXPECT_EQ(s.rows[3].reach, Reach::vendorAbsent);
    EXPECT_EQ(s.rows[4].reach, Reach::disabledByOperator);
    EXPECT_TRUE(s.rows[4].vendorPresent);  // switched off, tool installed
    // A row whose file exists carries the file's change time even when its target is switched off.
    EXPECT_TRUE(s.rows[4].fileChangedAt.has_value());
    EXPECT_FALSE(s.rows[1].fileChangedAt.has_value());
    // need() leaves out the vendorAbsent and switched-off rows, which leaves the two notReached
    // rows, so it is 2.
    EXPECT_EQ(s.vendorCount(), 2);
    EXPECT_EQ(s.need(), 2);
    EXPECT_EQ(s.capturedAt, now);
    // "just now" covers 30 s before capture up to, but not including, 5 s after it: 4.9 s after
    // still qualifies, while exactly 5 s does not.
    EXPECT_EQ(s.lastVerifiedText(now + std::chrono::milliseconds(4900)), "just now");
    EXPECT_EQ(s.lastVerifiedText(now - std::chrono::seconds(30)), "just now");
    EXPECT_NE(s.lastVerifiedText(now + std::chrono::seconds(5)), "just now");
}

// Runs a real install through BylawService over in-memory defaults, then edits one file and
// narrows enabledTargets. Capturing after each step shows a row move from current to drifted to
// disabledByOperator.
TEST(BylawReach, InstalledThenDriftedThenSwitchedOff) {
    const qevkit::BylawPlaces p = places();
    qevkit::InMemoryDefaults defaults;
    auto clock = std::make_shared<qevkit::ManualClock>();
    const auto store = qevkit::BylawService::DocumentStore::over(defaults, p, clock);
    fs::create_directories(p.home + "/.claude");
    BylawDocument doc = qevkit::BylawService::loadDocument(store);
    ASSERT_TRUE(qevkit::BylawService::installAll(doc, {}, store).has_value());
    BylawReachSnapshot s = BylawReachSnapshot::capture(doc, p, clock->now(), nullptr);
    // ok() equals need(), meaning every target that needs the law has it; that equality is what
    // puts the first-run screen in the holding state.
    EXPECT_EQ(s.ok(), 3);
    EXPECT_EQ(s.need(), 3);
    EXPECT_EQ(BylawFirstRun::resolve(s).kind, BylawFirstRun::Kind::holding);
    EXPECT_EQ(BylawFirstRun::resolve(s).bodyText,
              "3 of 3 tools have the current law. Re-verify reads the files again — it does not write anything.");

    // The replacement is a well-formed marker block built from other content, so the row stays
    // reached but its match becomes drifted.
    testsupport::writeFile(p.resolvedPath(BylawInstallTarget::claudeGlobal),
                           qevkit::BylawService::markerBlock("edited", "1", std::string(64, 'd')));
    s = BylawReachSnapshot::capture(doc, p, clock->now(), nullptr);
    EXPECT_EQ(s.rows[1].reach, Reach::reached);
    EXPECT_EQ(s.rows[1].match, Match::drifted);
    EXPECT_EQ(s.rows[1].actionTitle(), "Repair");
    EXPECT_EQ(s.rows[1].explanation(), "The block in this file is not the current law.");
    // The drifted row is the first of vendorRows, because drift sorts ahead of every other state.
    EXPECT_EQ(s.vendorRows().front().target, BylawInstallTarget::claudeGlobal);

    // Dropping claudeGlobal from enabledTargets makes its row disabledByOperator with no match,
    // and need() falls from 3 to 2.
    doc.enabledTargets = {BylawInstallTarget::vlMirror, BylawInstallTarget::agentsMdHome};
    s = BylawReachSnapshot::capture(doc, p, clock->now(), nullptr);
    EXPECT_EQ(s.rows[1].reach, Reach::disabledByOperator);
    EXPECT_EQ(s.rows[1].match, Match::notApplicable);
    EXPECT_EQ(s.need(), 2);
}

// vendorRows() orders rows for attention: drifted rows first (earlier change first), then
// notReached, then switched-off. The current mirror row is not a vendor row, so it does not
// appear.
TEST(BylawReach, AttentionOrder) {
    // Builds a drifted row with an optional change time, so the tie-break between drifted rows can
    // be exercised.
    auto drifted = [](BylawInstallTarget t, std::optional<int> changed) {
        BylawReachRow r = row(t, Reach::reached, Match::drifted);
        if (changed) r.fileChangedAt = qevkit::TimePoint{std::chrono::seconds(*changed)};
        return r;
    };
    BylawReachSnapshot s = snapshot({row(BylawInstallTarget::vlMirror, Reach::reached, Match::current),
                                     row(BylawInstallTarget::cursorRulesHome, Reach::notReached),
                                     drifted(BylawInstallTarget::grokInstructionsHome, 200),
                                     drifted(BylawInstallTarget::claudeGlobal, 100),
                                     row(BylawInstallTarget::agentsMdHome, Reach::disabledByOperator)});
    std::vector<BylawInstallTarget> order;
    for (const auto& r : s.vendorRows()) order.push_back(r.target);
    EXPECT_EQ(order, (std::vector<BylawInstallTarget>{
                         BylawInstallTarget::claudeGlobal, BylawInstallTarget::grokInstructionsHome,
                         BylawInstallTarget::cursorRulesHome, BylawInstallTarget::agentsMdHome}));
    // A date missing: by lower-cased label.
    s = snapshot({drifted(BylawInstallTarget::grokInstructionsHome, std::nullopt),
                  drifted(BylawInstallTarget::cursorRulesHome, 5),
                  drifted(BylawInstallTarget::claudeGlobal, std::nullopt),
                  drifted(BylawInstallTarget::agentsMdHome, std::nullopt)});
    // The one dated row, cursorRulesHome at 5 s, lands in its label position among the undated
    // rows rather than jumping ahead of them.
    order.clear();
    for (const auto& r : s.vendorRows()) order.push_back(r.target);
    EXPECT_EQ(order, (std::vector<BylawInstallTarget>{
                         BylawInstallTarget::agentsMdHome, BylawInstallTarget::claudeGlobal,
                         BylawInstallTarget::cursorRulesHome, BylawInstallTarget::grokInstructionsHome}));
}

// Table test in which each hand-made snapshot must produce the expected primary action and
// first-run state. The first-run main button must also reuse the action's title. The cases cover
// precedence: drift beats missing, missing beats holding, and a mirror-only snapshot has no
// vendors.
TEST(BylawReach, FirstRunAndPrimaryActionTable) {
    const auto mirror = row(BylawInstallTarget::vlMirror, Reach::reached, Match::current);
    struct Case {
        const char* name;
        BylawReachSnapshot snap;
        BylawPrimaryAction::Kind action;
        std::string actionTitle;
        BylawFirstRun::Kind first;
        std::string firstTitle;
    };
    // One row is drifted and one is missing; repair wins, and only the drifted row is counted in
    // its title.
    const Case cases[] = {
        {"drift wins over missing",
         snapshot({mirror, row(BylawInstallTarget::claudeGlobal, Reach::reached, Match::drifted),
                   row(BylawInstallTarget::agentsMdHome, Reach::notReached)}),
         BylawPrimaryAction::Kind::repair, "Repair 1 drifted", BylawFirstRun::Kind::drifted,
         "1 tool no longer has the current law"},
        {"two missing, nothing current",
         snapshot({row(BylawInstallTarget::claudeGlobal, Reach::notReached),
                   row(BylawInstallTarget::agentsMdHome, Reach::notReached)}),
         BylawPrimaryAction::Kind::install, "Install to 2 tools", BylawFirstRun::Kind::neverInstalled,
         "Your law is written but not installed anywhere"},
        {"one missing, others current", snapshot({mirror, row(BylawInstallTarget::agentsMdHome, Reach::notReached)}),
         BylawPrimaryAction::Kind::install, "Install to 1 tool", BylawFirstRun::Kind::neverInstalled,
         "1 tool has not received the law"},
        {"all switched off",
         snapshot({row(BylawInstallTarget::vlMirror, Reach::disabledByOperator),
                   row(BylawInstallTarget::agentsMdHome, Reach::disabledByOperator)}),
         BylawPrimaryAction::Kind::edit, "Edit the law", BylawFirstRun::Kind::holding,
         "Every tool has the current law"},
        {"only the mirror", snapshot({mirror}), BylawPrimaryAction::Kind::verify, "Re-verify",
         BylawFirstRun::Kind::noVendors, "No agent tools to install into"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BylawPrimaryAction action = BylawPrimaryAction::resolve(c.snap);
        EXPECT_EQ(action.kind, c.action);
        EXPECT_EQ(action.title, c.actionTitle);
        // Only the install action carries a secondary title; repair, edit and verify have none.
        EXPECT_EQ(action.secondaryTitle.has_value(), c.action == BylawPrimaryAction::Kind::install);
        const BylawFirstRun first = BylawFirstRun::resolve(c.snap);
        EXPECT_EQ(first.kind, c.first);
        EXPECT_EQ(first.title, c.firstTitle);
        // This ties the two resolvers together, so a change in action wording must also show up on
        // the first-run screen.
        EXPECT_EQ(first.primaryTitle, action.title);
    }
    // The never-installed body states how many agent tools can receive the law and that installing
    // writes only one marked block per file.
    const BylawFirstRun never = BylawFirstRun::resolve(cases[1].snap);
    EXPECT_EQ(never.bodyText,
              "2 of 5 agent tools on this computer can receive it. Installing writes one marked block into each file. "
              "Nothing else in those files is touched.");
}

// The text reads "Wrote to X of Y tools". After that it gives either the number of failures and
// their labels joined by ", ", or, when nothing failed, a hint to start a new agent session.
TEST(BylawReachCopy, PartialInstall) {
    EXPECT_EQ(qevkit::BylawReachCopy::partialInstall(3, 4, {"Grok"}), "Wrote to 3 of 4 tools · 1 failed: Grok");
    EXPECT_EQ(qevkit::BylawReachCopy::partialInstall(3, 5, {"Cursor", "Grok"}),
              "Wrote to 3 of 5 tools · 2 failed: Cursor, Grok");
    EXPECT_EQ(qevkit::BylawReachCopy::partialInstall(2, 2, {}),
              "Wrote to 2 of 2 tools. Start a new agent session so the tool reloads its instructions.");
}

}  // namespace
