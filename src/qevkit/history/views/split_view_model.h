#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/design/color_token.h"
#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/history/records/kestrune_exchange.h"

namespace qevkit::history {

// What one exchange's list row shows: the role badge, where and when, and
// the body; the compact row drops the branch.
struct ExchangeRowModel {
    std::string roleLabel;
    ColorToken roleColor;
    std::string project;
    std::optional<std::string> branch;  // none for "-" or empty
    std::string ts;
    std::string body;
    std::string accessibilityLabel;  // "<role label> <project>. <body>"

    static ExchangeRowModel of(const KestruneExchange& exchange);
};

// The inspector's id excerpts: ten characters in the wide action bar,
// eight in the compact one, each followed by "…".
struct InspectorIdExcerpts {
    std::string wide;
    std::string compact;
    static InspectorIdExcerpts of(const std::string& id);
};

// The published values the split view's content is chosen from.
struct SplitInputs {
    LoadState state;
    std::size_t exchanges = 0;
    std::size_t filtered = 0;
    std::string searchTerm;
    std::optional<std::string> note;
    std::optional<std::string> firstProject;  // the first project known, if any
};

// The split view's content: the first state whose condition holds.
struct SplitContent {
    enum class Kind { error, loading, emptyArchive, noMatches, noRowsForRole, split };
    enum class Action { none, loadFirstProject, clearSearch, clearFilter };
    Kind kind = Kind::split;
    std::string icon;
    std::string title;
    std::string body;
    std::string actionTitle;  // empty without an action
    Action action = Action::none;
    std::string accessibilityId;

    static SplitContent choose(const SplitInputs& in);
};

// The archive scope row: "{{count}} shown" before the statistics, else the
// archive's exchanges across its repos.
std::string archiveScopeLine(const std::optional<KestruneStats>& stats, std::size_t listed);

// One entry of a project picker: the empty choice has an empty value.
struct ProjectChoice {
    std::string value;
    std::string label;
};
// "Select a project…" (as given), then "<name>  (<count>)" per project.
std::vector<ProjectChoice> projectChoices(const std::vector<KestruneProject>& projects, const std::string& emptyLabel);

// The search field's placeholder: "Search in <project>…" or `allKey`'s text.
std::string searchPlaceholder(const std::optional<std::string>& selectedProject, const char* allKey);

// The role chips in order: all (empty), user, assistant, commit, handoff;
// selected by exact equality with the filter.
struct RoleChip {
    std::string role;
    std::string label;
    bool selected = false;
};
std::vector<RoleChip> roleChips(const std::string& filter);
// "12/40": shown after the role filter, then listed.
std::string roleCount(std::size_t filtered, std::size_t listed);

}  // namespace qevkit::history
