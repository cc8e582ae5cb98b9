/*
 * Checks the pure helpers behind the history split view. These are the row model built from a
 * KestruneExchange, the inspector id excerpts, and SplitContent::choose, which picks what the main
 * pane shows from the load state and counts. The text builders for the archive scope line, project
 * picker, search placeholder and role chips are checked too. Each test feeds plain values in and
 * compares the strings, flags and enums that come out, with no view or file system involved.
 */
#include <gtest/gtest.h>

#include "qevkit/foundation/design/theme.h"
#include "qevkit/history/views/split_view_model.h"

namespace {

using qevkit::LoadState;
using qevkit::history::SplitContent;
using qevkit::history::SplitInputs;

// The exchange fields are given by position. With the "-" in it the row is expected to hold no
// branch, and the agent text is folded to a display label.
TEST(SplitViewModel, RowsDropAMissingBranchAndSpeakTheWholeBody) {
    qevkit::history::KestruneExchange exchange{"id1", "2026-03-01 09:30", "app", "-", "assistant claude", ""};
    auto row = qevkit::history::ExchangeRowModel::of(exchange);
    EXPECT_EQ(row.roleLabel, "Claude Code");
    EXPECT_FALSE(row.branch);
    // The spoken label is the role label, a space, the project and ". ", followed by the body,
    // which is empty here.
    EXPECT_EQ(row.accessibilityLabel, "Claude Code app. ");
    exchange.branch = "main";
    exchange.role = "user";
    row = qevkit::history::ExchangeRowModel::of(exchange);
    EXPECT_EQ(row.branch, std::optional<std::string>("main"));
    EXPECT_EQ(row.roleColor, qevkit::Theme::signal);
    // Both excerpts append an ellipsis even when nothing is cut: six characters stay whole in the
    // wide form, while the compact form keeps the first eight of sixteen.
    EXPECT_EQ(qevkit::history::InspectorIdExcerpts::of("abcdef").wide, "abcdef…");
    EXPECT_EQ(qevkit::history::InspectorIdExcerpts::of("0123456789abcdef").compact, "01234567…");
}

// SplitInputs fields are, by position: load state, two row counts, search text, an optional
// message and an optional project. The cases are ordered by precedence. An error wins even with
// rows present, and loading shows its pane only while both counts are zero (two rows give the
// split). Once ready, an empty archive comes first, offering the first project when one is given.
// A search with no hits comes next, then a role filter with no hits.
TEST(SplitViewModel, ContentFollowsTheFirstStateThatHolds) {
    struct Case {
        SplitInputs in;
        SplitContent::Kind kind;
        SplitContent::Action action;
        std::string title;
    };
    const Case cases[] = {
        {{LoadState::error("boom"), 3, 3, "", {}, {}},
         SplitContent::Kind::error,
         SplitContent::Action::none,
         "Kestrune unavailable"},
        {{LoadState::loading(), 0, 0, "", {}, {}},
         SplitContent::Kind::loading,
         SplitContent::Action::none,
         "Querying kestrune…"},
        {{LoadState::loading(), 2, 2, "", {}, {}}, SplitContent::Kind::split, SplitContent::Action::none, ""},
        {{LoadState::ready(), 0, 0, "", {}, {}},
         SplitContent::Kind::emptyArchive,
         SplitContent::Action::none,
         "No exchanges yet"},
        {{LoadState::ready(), 0, 0, "", {}, std::string("app")},
         SplitContent::Kind::emptyArchive,
         SplitContent::Action::loadFirstProject,
         "No exchanges yet"},
        {{LoadState::ready(), 4, 0, "parser", {}, {}},
         SplitContent::Kind::noMatches,
         SplitContent::Action::clearSearch,
         "No matches for “parser”"},
        {{LoadState::ready(), 4, 0, "", {}, {}},
         SplitContent::Kind::noRowsForRole,
         SplitContent::Action::clearFilter,
         "No rows for this role"},
    };
    for (const auto& c : cases) {
        const auto content = SplitContent::choose(c.in);
        EXPECT_EQ(content.kind, c.kind) << c.title;
        EXPECT_EQ(content.action, c.action) << c.title;
        EXPECT_EQ(content.title, c.title);
    }
    // The body carries the load error's own message, or, for an empty archive, the fifth input as
    // given.
    EXPECT_EQ(SplitContent::choose({LoadState::error("tool said no"), 0, 0, "", {}, {}}).body, "tool said no");
    EXPECT_EQ(SplitContent::choose({LoadState::ready(), 0, 0, "", std::string("no exchanges found"), {}}).body,
              "no exchanges found");
}

// With no stats the line falls back to the shown count. Stats group thousands with commas, and
// "repo" is pluralised by the project count: 12345 exchanges with 1 project gives "12,345
// exchanges across 1 repo".
TEST(SplitViewModel, ControlsReadTheArchive) {
    EXPECT_EQ(qevkit::history::archiveScopeLine(std::nullopt, 0), "0 shown");
    qevkit::history::KestruneStats stats;
    stats.exchanges = 12345;
    stats.projects = 1;
    EXPECT_EQ(qevkit::history::archiveScopeLine(stats, 3), "12,345 exchanges across 1 repo on this computer");
    stats.projects = 2;
    EXPECT_EQ(qevkit::history::archiveScopeLine(stats, 3), "12,345 exchanges across 2 repos on this computer");

    // The picker starts with a placeholder entry whose value is empty, then one entry per project:
    // its name, two spaces and its count in parentheses.
    const auto choices = qevkit::history::projectChoices({{"app", 40, ""}}, "Select a project…");
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].value, "");
    EXPECT_EQ(choices[1].label, "app  (40)");

    // The second argument is a localisation key. With no project it gives the all-projects text;
    // otherwise the project name goes into the text.
    EXPECT_EQ(qevkit::history::searchPlaceholder(std::string("app"), "vl.kestrune.searchAllProjects"),
              "Search in app…");
    EXPECT_EQ(qevkit::history::searchPlaceholder(std::nullopt, "vl.kestrune.searchAllProjects"),
              "Search all projects…");

    // Selection compares the role exactly, so "User" selects none of the five chips while "commit"
    // selects the fourth. The first chip is the catch-all "All".
    auto chips = qevkit::history::roleChips("User");
    ASSERT_EQ(chips.size(), 5u);
    EXPECT_EQ(chips[0].label, "All");
    for (const auto& chip : chips) EXPECT_FALSE(chip.selected) << chip.role;
    chips = qevkit::history::roleChips("commit");
    EXPECT_TRUE(chips[3].selected);
    // The two counts are joined by a slash in argument order, zeros included.
    EXPECT_EQ(qevkit::history::roleCount(0, 0), "0/0");
    EXPECT_EQ(qevkit::history::roleCount(12, 40), "12/40");
}

}  // namespace
