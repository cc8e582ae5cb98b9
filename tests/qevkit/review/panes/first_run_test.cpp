// The first-run evidence's state, repository rows and inventory texts.
#include <gtest/gtest.h>

#include "qevkit/review/panes/first_run.h"
#include "support/test_clock.h"

using namespace qevkit;
using Kind = FindingsFirstRun::Kind;

namespace {

using testsupport::kNow;

// Builds one harness row, where roots are the places looked at and present lists those actually
// found. Leaving present empty makes the harness count as not installed, as the
// accessibility-label case shows.
HarnessPresence harness(std::string id, std::string label, std::vector<std::string> roots,
                        std::vector<std::string> present = {}) {
    return {std::move(id), std::move(label), std::move(roots), std::move(present)};
}

// Stamps every inventory with kNow, so age texts are measured from that instant. An inventory
// built here counts as checked, unlike HarnessInventory::empty().
HarnessInventory inventoryOf(std::vector<HarnessPresence> rows) { return {std::move(rows), kNow}; }

}  // namespace

// A watched count above zero gives watchingNoReviews whatever the inventory holds. Only at zero
// does the inventory decide the state: checking when it is empty, noAgentsFound when no harness is
// present, and noReposWatched when one is present, which is counted as "1 agent tool".
TEST(FindingsFirstRun, AWatchedRepoOutranksTheInventoryAndAnEmptyInventoryIsStillChecking) {
    const auto none = inventoryOf(
        {harness("a", "Claude Code", {"/h/a"}), harness("b", "Grok", {"/h/b"}), harness("c", "Codex", {"/h/c"})});
    const auto some = inventoryOf({harness("a", "Claude Code", {"/h/a"}, {"/h/a"}), harness("b", "Grok", {"/h/b"})});
    // Holds the inputs and every expected text. secondary is optional because the no-agents and
    // watching states offer no second action.
    struct Case {
        HarnessInventory inventory;
        std::int64_t watched;
        Kind kind;
        std::string title, body, primary;
        std::optional<std::string> secondary;
    } cases[] = {
        {HarnessInventory::empty(), 0, Kind::checking, "Nothing is being reviewed yet",
         "Vantorel is checking which agent tools are on this computer. Pick a repo and the first independent review "
         "runs the next time an agent finishes work in it.",
         "Choose a repo…", "What is an independent review?"},
        {none, 0, Kind::noAgentsFound, "No coding agents found on this computer",
         "Vantorel watches the session files that Claude Code, Grok and Codex leave behind. None of them are installed "
         "here yet — you can still point Vantorel at a repo and review it by hand.",
         "Choose a repo…", std::nullopt},
        {some, 0, Kind::noReposWatched, "Nothing is being reviewed yet",
         "Vantorel found 1 agent tool on this computer. Pick a repo and the first independent review runs the next "
         "time an agent finishes work in it.",
         "Choose a repo…", "What is an independent review?"},
        {HarnessInventory::empty(), 1, Kind::watchingNoReviews, "Watching 1 repo — no review has run yet",
         "A review runs when an agent finishes work in this repo. You can also run one now.", "Run review now",
         std::nullopt},
        {none, 1200, Kind::watchingNoReviews, "Watching 1,200 repos — no review has run yet",
         "A review runs when an agent finishes work in one of these repos. You can also run one now.", "Run review now",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Two cases share the title "Nothing is being reviewed yet", so the watched count is added
        // to tell failures apart.
        SCOPED_TRACE(c.title + " " + std::to_string(c.watched));
        const auto state = FindingsFirstRun::resolve(c.inventory, c.watched);
        EXPECT_EQ(state.kind, c.kind);
        EXPECT_EQ(state.title, c.title);
        EXPECT_EQ(state.bodyText, c.body);
        EXPECT_EQ(state.primaryTitle, c.primary);
        EXPECT_EQ(state.secondaryTitle, c.secondary);
    }
    // The tool list is built from labels whether or not the harness is present: one label stands
    // alone, and two are joined with "and".
    EXPECT_EQ(FindingsFirstRun::toolList(inventoryOf({harness("a", "Gemini", {})})), "Gemini");
    EXPECT_EQ(FindingsFirstRun::toolList(inventoryOf({harness("a", "Gemini", {}), harness("b", "Grok", {})})),
              "Gemini and Grok");
    EXPECT_EQ(FindingsFirstRun::watchAddedNote("app", 0),
              "Watching app. It stays “review not yet run” until the next time an agent finishes work there, or "
              "until you run a review now.");
    // Only the 22-character prefix is pinned. With two further folders, the first name is followed
    // by "(+2 more)", and the rest of the sentence is left free.
    EXPECT_EQ(FindingsFirstRun::watchAddedNote("app", 2).substr(0, 22), "Watching app (+2 more)");
}

// Live paths lose trailing slashes and "." parts, "~" expands to the given home, and empty entries
// are dropped. "/w/./beta" then equals the watched "/w/beta" and appears once, as watched.
// "/w/Api" and "/w/api" stay separate because paths compare with case. Unwatched rows come first,
// and each group is sorted by name.
TEST(FindingsRepoRow, ARepoSeenLiveAndWatchedIsListedOnceAsWatchedAndUnwatchedOnesComeFirst) {
    const auto rows = FindingsRepoRow::discover({"/w/zeta/", "/w/Api", "/w/./beta", "", "~/own"},
                                                {"/w/beta", "/w/alpha//", "/w/api"}, "/home/ana");
    const std::vector<FindingsRepoRow> expected{
        {"/w/Api", "Api", "/w/Api", false},    {"/home/ana/own", "own", "/home/ana/own", false},
        {"/w/zeta", "zeta", "/w/zeta", false}, {"/w/alpha", "alpha", "/w/alpha", true},
        {"/w/api", "api", "/w/api", true},     {"/w/beta", "beta", "/w/beta", true},
    };
    EXPECT_EQ(rows, expected);
}

TEST(FindingsRepoRow, TwelveRowsShowWholeAndThirteenHoldOneBackBehindShowAll) {
    std::vector<FindingsRepoRow> rows;
    // The rows differ only by path, so the row count alone is what shownRepoRows acts on.
    for (int i = 0; i < 13; ++i) rows.push_back({"/r" + std::to_string(i), "r", "/r", false});
    // With thirteen rows and showAll off, twelve are shown and showAllCount carries the full 13.
    // Turning showAll on shows all thirteen.
    const auto thirteen = shownRepoRows(rows, false);
    EXPECT_EQ(thirteen.rows.size(), 12u);
    EXPECT_EQ(thirteen.showAllCount, 13u);
    EXPECT_EQ(shownRepoRows(rows, true).rows.size(), 13u);
    rows.pop_back();
    const auto twelve = shownRepoRows(rows, false);
    EXPECT_EQ(twelve.rows.size(), 12u);
    // At exactly twelve rows nothing is held back, so showAllCount is not set.
    EXPECT_FALSE(twelve.showAllCount);
}

TEST(FindingsInventoryCopy, PresentFirstThenLabelIgnoringCaseThenId) {
    const auto inventory = inventoryOf({
        harness("z-absent", "aaa", {"/x"}),
        harness("b", "Grok", {"/g"}, {"/g"}),
        harness("a2", "grok", {"/g2"}, {"/g2"}),
        harness("c", "Codex", {"/c"}, {"/c"}),
    });
    std::vector<std::string> ids;
    for (const auto& h : FindingsInventoryCopy::orderedRows(inventory)) ids.push_back(h.id);
    // Present rows come first, even though the absent row's label "aaa" would sort earliest.
    // "Codex" precedes the two Grok rows by label ignoring case, and those two tie, so id "a2"
    // goes before "b".
    EXPECT_EQ(ids, (std::vector<std::string>{"c", "a2", "b", "z-absent"}));
}

TEST(FindingsInventoryCopy, AgeTooltipAndSpokenLabel) {
    // An empty inventory has not been checked. Four seconds after kNow still reads "just now",
    // while five minutes shows as "5m".
    EXPECT_EQ(FindingsInventoryCopy::ageText(HarnessInventory::empty(), kNow), "not checked yet");
    EXPECT_EQ(FindingsInventoryCopy::ageText(inventoryOf({}), kNow + std::chrono::seconds(4)), "checked just now");
    EXPECT_EQ(FindingsInventoryCopy::ageText(inventoryOf({}), kNow + std::chrono::minutes(5)), "checked 5m ago");

    // With nothing found, the tooltip lists only the first three of the four roots. Once a root is
    // found, only the found roots are named.
    const auto many = harness("cursor", "Cursor", {"/1", "/2", "/3", "/4"});
    EXPECT_EQ(FindingsInventoryCopy::rootTooltip(many), "Vantorel looks for: /1, /2, /3");
    const auto found = harness("cursor", "Cursor", {"/1", "/2", "/3", "/4"}, {"/4"});
    EXPECT_EQ(FindingsInventoryCopy::rootTooltip(found), "Vantorel looks for: /4");
    EXPECT_EQ(FindingsInventoryCopy::rowAccessibilityLabel(found), "Cursor, installed, /4");
    // A harness with nothing found keeps the trailing separator before an empty root list.
    EXPECT_EQ(FindingsInventoryCopy::rowAccessibilityLabel(harness("x", "X", {})), "X, not installed, ");
}

TEST(FindingsFirstRun, WatchAddedNoteNamesTheFirstFolderAndHowManyMore) {
    EXPECT_EQ(FindingsFirstRun::watchAddedNote("alpha", 0),
              "Watching alpha. It stays “review not yet run” until the next time an agent finishes work there, or "
              "until you run a review now.");
    // "Watching alpha (+1 more)" is exactly 24 characters, so a single extra folder still uses the
    // "+N more" form rather than being named.
    EXPECT_EQ(FindingsFirstRun::watchAddedNote("alpha", 1).substr(0, 24), "Watching alpha (+1 more)");
}

TEST(FindingsRepoRow, RepeatedAndEmptyPathsDropUnwatchedFirstThenByNameWithoutCase) {
    // The duplicate "/w/Beta" collapses to one row, the empty path is dropped, "/w/alpha/" merges
    // with the watched "/w/alpha", and "~/gamma" expands under "/home/dev". "Beta" sorts before
    // "beta2" when case is ignored.
    const auto rows = FindingsRepoRow::discover({"/w/Beta", "/w/alpha/", "", "/w/beta2", "/w/Beta"},
                                                {"/w/alpha", "~/gamma"}, "/home/dev");
    std::vector<std::string> paths;
    // A trailing "*" marks watched rows, so order and watch state are checked in one comparison.
    for (const auto& r : rows) paths.push_back(r.path + (r.isWatched ? "*" : ""));
    EXPECT_EQ(paths, (std::vector<std::string>{"/w/Beta", "/w/beta2", "/w/alpha*", "/home/dev/gamma*"}));
}
