/*
 * Keeps the session-history listing and its selection consistent: filteredExchanges applies the
 * case-insensitive role filter, and applyRows and setRoleFilter each move the selection onto a
 * shown row. Archive setters emit archiveChanged, listing setters listingChanged, and the runtime
 * has its own signal, so a view can listen to just the part it draws.
 */
#include "vantorel/state/history/session_history_state.h"

#include "qevkit/foundation/core/unicode_text.h"

namespace vantorel {

namespace {

// Lowercases only the role; the caller lowercases the filter once, so the loop does not redo it
// for each row.
bool roleMatches(const std::string& role, const std::string& lowerFilter) {
    return qevkit::UnicodeText::lowercased(role) == lowerFilter;
}

}  // namespace

std::vector<qevkit::history::KestruneExchange> SessionHistoryState::filteredExchanges() const {
    if (roleFilter_.empty()) return exchanges_;
    const std::string filter = qevkit::UnicodeText::lowercased(roleFilter_);
    std::vector<qevkit::history::KestruneExchange> out;
    for (const auto& e : exchanges_)
        if (roleMatches(e.role, filter)) out.push_back(e);
    return out;
}

std::optional<qevkit::history::KestruneExchange> SessionHistoryState::selectedExchange() const {
    if (!selectedExchangeId_) return std::nullopt;
    // Searches the filtered list, so a selected id hidden by the role filter yields none.
    for (auto& e : filteredExchanges())
        if (e.id == *selectedExchangeId_) return e;
    return std::nullopt;
}

std::string SessionHistoryState::journeyScopeKey() const {
    return selectedProject_ && !selectedProject_->empty() ? *selectedProject_ : std::string("*");
}

void SessionHistoryState::setStatsAndProjects(qevkit::history::KestruneStats stats,
                                              std::vector<qevkit::history::KestruneProject> projects) {
    stats_ = std::move(stats);
    projects_ = std::move(projects);
    emit archiveChanged();
}

void SessionHistoryState::setSelectedProject(std::optional<std::string> project) {
    selectedProject_ = std::move(project);
    emit archiveChanged();
}

void SessionHistoryState::setSearchTerm(std::string term) {
    if (term == searchTerm_) return;
    searchTerm_ = std::move(term);
    emit archiveChanged();
}

void SessionHistoryState::setLoadState(qevkit::LoadState state) {
    if (state == loadState_) return;
    loadState_ = std::move(state);
    emit listingChanged();
}

void SessionHistoryState::applyRows(std::vector<qevkit::history::KestruneExchange> rows,
                                    std::optional<std::string> note, const std::optional<std::string>& prior) {
    exchanges_ = std::move(rows);
    note_ = std::move(note);
    // A listing always leaves the load state ready; the single listingChanged below covers that
    // change too.
    loadState_ = qevkit::LoadState::ready();
    std::optional<std::string> selected;
    if (prior) {
        // Every row is checked for an exact match before any prefix match, so an exact id wins
        // over a prefix match earlier in the list. Example: prior "ab12" with rows "ab" then
        // "ab12" selects "ab12".
        for (const auto& e : exchanges_)
            if (e.id == *prior) selected = e.id;
        if (!selected)
            for (const auto& e : exchanges_)
                if (prior->starts_with(e.id) || e.id.starts_with(*prior)) {
                    selected = e.id;
                    break;
                }
    }
    // No prior, or no row matching it, falls to the first row; an empty listing leaves no
    // selection.
    if (!selected && !exchanges_.empty()) selected = exchanges_.front().id;
    selectedExchangeId_ = std::move(selected);
    emit listingChanged();
}

void SessionHistoryState::setRoleFilter(std::string role) {
    roleFilter_ = std::move(role);
    const auto shown = filteredExchanges();
    bool stillShown = false;
    for (const auto& e : shown)
        if (selectedExchangeId_ && e.id == *selectedExchangeId_) stillShown = true;
    // A selection hidden by the new filter moves to the first shown row; when no row is shown, the
    // selection becomes none.
    if (!stillShown) selectedExchangeId_ = shown.empty() ? std::nullopt : std::optional(shown.front().id);
    emit listingChanged();
}

void SessionHistoryState::setSelectedExchangeId(std::optional<std::string> id) {
    selectedExchangeId_ = std::move(id);
    emit listingChanged();
}

void SessionHistoryState::setRuntime(qevkit::history::KestruneRuntimeStatus runtime) {
    runtime_ = std::move(runtime);
    emit runtimeChanged();
}

}  // namespace vantorel
