/*
 * Builds what the history split view shows: one row per exchange, the inspector's id excerpts, and
 * the error or empty content that replaces the split. It also builds the scope line, project
 * picker, search placeholder, role chips and role count around it. SplitContent::choose tests its
 * conditions in a fixed order and keeps the default split kind when none holds.
 */
#include "qevkit/history/views/split_view_model.h"

#include "qevkit/foundation/design/theme.h"
#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/foundation/l10n/l10n_format.h"
#include "qevkit/history/views/surface_label.h"

namespace qevkit::history {

namespace {

// A dash counts as no branch, so both "" and "-" hide it.
bool hasNamedBranch(const std::string& branch) { return !branch.empty() && branch != "-"; }

}  // namespace

ExchangeRowModel ExchangeRowModel::of(const KestruneExchange& exchange) {
    // The branch starts unset and is filled only for a named branch.
    ExchangeRowModel row{surfaceLabel(exchange.role),
                         Theme::roleColor(exchange.role),
                         exchange.project,
                         std::nullopt,
                         exchange.ts,
                         exchange.body,
                         {}};
    if (hasNamedBranch(exchange.branch)) row.branch = exchange.branch;
    row.accessibilityLabel = row.roleLabel + " " + exchange.project + ". " + exchange.body;
    return row;
}

InspectorIdExcerpts InspectorIdExcerpts::of(const std::string& id) { return {idExcerpt(id, 10), idExcerpt(id, 8)}; }

SplitContent SplitContent::choose(const SplitInputs& in) {
    const L10n& l10n = L10n::shared();
    SplitContent out;
    // An error wins over everything, even when exchanges are listed.
    if (in.state.isError()) {
        out = {
            Kind::error,  "exclamationmark.triangle", l10n.t("vl.kestrune.kestruneUnavailable"), in.state.errorText, {},
            Action::none, "kestrune-empty-error"};
    } else if (in.exchanges == 0 && in.state.kind == LoadState::Kind::loading) {
        // Loading shows only while nothing is listed; a reload with rows keeps the split.
        out = {Kind::loading, "hourglass", l10n.t("vl.kestrune.queryingKestrune"), {}, {}, Action::none, {}};
    } else if (in.exchanges == 0) {
        // A note, when present, replaces the default body.
        out = {Kind::emptyArchive,
               "text.magnifyingglass",
               l10n.t("vl.kestrune.noExchangesYet"),
               in.note.value_or(l10n.t("vl.kestrune.pickAProjectOrSearch")),
               {},
               Action::none,
               "kestrune-empty-archive"};
        // The action is offered only when a first project is known; otherwise this empty state has
        // no button.
        if (in.firstProject) {
            out.actionTitle = l10n.t("vl.kestrune.view.loadFirstProject");
            out.action = Action::loadFirstProject;
        }
    } else if (in.filtered == 0 && !in.searchTerm.empty()) {
        // Zero filtered rows with a search term means the search hid everything; with an empty
        // term the role filter did, as with 0 of 40 under the commit chip.
        out = {Kind::noMatches,
               "line.3.horizontal.decrease.circle",
               l10n.t("vl.kestrune.noMatchesFor", {{"searchTerm", in.searchTerm}}),
               l10n.t("vl.kestrune.noLocalMatchesTryA"),
               l10n.t("vl.kestrune.clearSearch"),
               Action::clearSearch,
               "kestrune-empty-filtered"};
    } else if (in.filtered == 0) {
        out = {Kind::noRowsForRole,
               "line.3.horizontal.decrease.circle",
               l10n.t("vl.kestrune.noRowsForThisRole"),
               l10n.t("vl.kestrune.roleFilterHidEveryExchange"),
               l10n.t("vl.kestrune.clearFilter"),
               Action::clearFilter,
               "kestrune-empty-filtered"};
    }
    // When some rows pass the filters no branch matches, and the default split kind is returned.
    return out;
}

std::string archiveScopeLine(const std::optional<KestruneStats>& stats, std::size_t listed) {
    const std::string locale = L10nFormat::currentLocale();
    // Before stats arrive the line counts the listed exchanges; afterwards it uses the archive
    // totals, pluralised by project count.
    if (!stats)
        return L10n::shared().t("vl.kestrune.view.shownCount",
                                {{"count", L10nFormat::number(static_cast<std::int64_t>(listed), locale)}});
    return L10n::shared().plural("vl.kestrune.view.archiveScope", stats->projects,
                                 {{"count", L10nFormat::number(stats->projects, locale)},
                                  {"exchanges", L10nFormat::number(stats->exchanges, locale)}});
}

std::vector<ProjectChoice> projectChoices(const std::vector<KestruneProject>& projects, const std::string& emptyLabel) {
    // The empty choice always comes first, so two projects give three entries, such as "api
    // (12)".
    std::vector<ProjectChoice> out{{"", emptyLabel}};
    for (const auto& project : projects)
        out.push_back({project.name, project.name + "  (" + std::to_string(project.count) + ")"});
    return out;
}

std::string searchPlaceholder(const std::optional<std::string>& selectedProject, const char* allKey) {
    if (selectedProject) return L10n::shared().t("vl.menubar.kestrune.searchIn", {{"project", *selectedProject}});
    return L10n::shared().t(allKey);
}

std::vector<RoleChip> roleChips(const std::string& filter) {
    std::vector<RoleChip> out;
    // The empty role stands for all and is selected when the filter is empty; a filter matching no
    // role selects no chip.
    for (std::string role : {"", "user", "assistant", "commit", "handoff"}) {
        std::string label = role.empty() ? L10n::shared().t("vl.kestrune.all") : kestruneRoleLabel(role);
        const bool selected = role == filter;
        // Each role is a fresh string per iteration, so it can be moved into the chip after the
        // comparison.
        out.push_back({std::move(role), std::move(label), selected});
    }
    return out;
}

std::string roleCount(std::size_t filtered, std::size_t listed) {
    return std::to_string(filtered) + "/" + std::to_string(listed);
}

}  // namespace qevkit::history
