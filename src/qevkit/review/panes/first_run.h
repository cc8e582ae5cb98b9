#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/live/inventory/harness_inventory.h"

namespace qevkit {

// What the findings pane says before the first review record exists: the
// state and its one clear next step.
struct FindingsFirstRun {
    enum class Kind { checking, noAgentsFound, noReposWatched, watchingNoReviews };

    Kind kind = Kind::checking;
    std::string title;
    std::string bodyText;
    std::string primaryTitle;
    std::optional<std::string> secondaryTitle;

    bool operator==(const FindingsFirstRun&) const = default;

    // A watched repository outranks whatever the inventory says; an
    // inventory never captured reads as still checking.
    static FindingsFirstRun resolve(const HarnessInventory& inventory, std::int64_t watchedRepoCount);
    // "Watching app (+2 more). It stays …" after watching repositories.
    static std::string watchAddedNote(const std::string& repoName, std::int64_t extra);
    // "Claude Code, Grok and Codex": every row's label, in the inventory's order.
    static std::string toolList(const HarnessInventory& inventory);
};

// One repository found on this computer, watched or not.
struct FindingsRepoRow {
    std::string id;    // the standardised folder path
    std::string name;  // its last component, or the whole path
    std::string path;  // the standardised folder path
    bool isWatched = false;

    bool operator==(const FindingsRepoRow&) const = default;

    // The live sessions' git roots, then the watch roots, each standardised
    // once (first occurrence wins): not watched first, then by lower-cased
    // name, then by path.
    static std::vector<FindingsRepoRow> discover(const std::vector<std::string>& gitRoots,
                                                 const std::vector<std::string>& watchRoots, const std::string& home);
};

// The rows a list of discovered repositories shows: every row while there
// are at most 12 or the user asked for all, otherwise the first 12 and a
// "show all" count.
struct RepoRowsShown {
    std::vector<FindingsRepoRow> rows;
    std::optional<std::size_t> showAllCount;  // set when some rows are held back
};
RepoRowsShown shownRepoRows(const std::vector<FindingsRepoRow>& rows, bool showAll);

// The suggested-roots banner lists this many at most.
inline constexpr std::size_t kSuggestedRootsShown = 6;

// Texts and order of the harness inventory strip.
namespace FindingsInventoryCopy {
// Present first, then lower-cased label, then id (plain character order).
std::vector<HarnessPresence> orderedRows(const HarnessInventory& inventory);
// "not checked yet", "checked just now", "checked 5m ago".
std::string ageText(const HarnessInventory& inventory, TimePoint now);
// "Vantorel looks for: a, b, c": the first three present folders, else the
// first three expected.
std::string rootTooltip(const HarnessPresence& presence);
// "Cursor, installed, /home/ana/.cursor".
std::string rowAccessibilityLabel(const HarnessPresence& presence);
}  // namespace FindingsInventoryCopy

}  // namespace qevkit
