#pragma once
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/foundation/loadstate/load_state.h"
#include "qevkit/history/records/kestrune_exchange.h"
#include "qevkit/history/records/runtime_status.h"

namespace vantorel {

// What the session-history views show of the archive: statistics, projects,
// the exchanges of the selected project or of the last search with the
// selection and role filter, the note of the last listing, its load state,
// and the tool's runtime status. The history service fills it.
class SessionHistoryState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<qevkit::history::KestruneStats>& stats() const { return stats_; }
    const std::vector<qevkit::history::KestruneProject>& projects() const { return projects_; }
    const std::optional<std::string>& selectedProject() const { return selectedProject_; }
    const std::string& searchTerm() const { return searchTerm_; }
    const std::vector<qevkit::history::KestruneExchange>& exchanges() const { return exchanges_; }
    const std::optional<std::string>& selectedExchangeId() const { return selectedExchangeId_; }
    const std::string& roleFilter() const { return roleFilter_; }
    const std::optional<std::string>& note() const { return note_; }
    const qevkit::LoadState& loadState() const { return loadState_; }
    const std::optional<qevkit::history::KestruneRuntimeStatus>& runtime() const { return runtime_; }

    // The exchanges whose role equals the filter ignoring letter case; all
    // of them with no filter.
    std::vector<qevkit::history::KestruneExchange> filteredExchanges() const;
    // The shown exchange with the selected id.
    std::optional<qevkit::history::KestruneExchange> selectedExchange() const;
    // The selected project when it is not empty, else "*".
    std::string journeyScopeKey() const;

    void setStatsAndProjects(qevkit::history::KestruneStats stats,
                             std::vector<qevkit::history::KestruneProject> projects);
    void setSelectedProject(std::optional<std::string> project);
    void setSearchTerm(std::string term);
    void setLoadState(qevkit::LoadState state);
    // A new listing: rows, note, ready, and the selection kept on the same
    // exchange where it can be (same id, then an id one is a prefix of the
    // other, then the first row).
    void applyRows(std::vector<qevkit::history::KestruneExchange> rows, std::optional<std::string> note,
                   const std::optional<std::string>& priorSelectedId);
    // Keeps the selection when the filter still shows it, else the first
    // shown exchange.
    void setRoleFilter(std::string role);
    void setSelectedExchangeId(std::optional<std::string> id);
    void setRuntime(qevkit::history::KestruneRuntimeStatus runtime);

signals:
    void listingChanged();  // exchanges, selection, filter, note, load state
    void archiveChanged();  // statistics, projects, selected project, search term
    void runtimeChanged();

private:
    std::optional<qevkit::history::KestruneStats> stats_;
    std::vector<qevkit::history::KestruneProject> projects_;
    std::optional<std::string> selectedProject_;
    std::string searchTerm_;
    std::vector<qevkit::history::KestruneExchange> exchanges_;
    std::optional<std::string> selectedExchangeId_;
    std::string roleFilter_;
    std::optional<std::string> note_;
    qevkit::LoadState loadState_;
    std::optional<qevkit::history::KestruneRuntimeStatus> runtime_;
};

}  // namespace vantorel
