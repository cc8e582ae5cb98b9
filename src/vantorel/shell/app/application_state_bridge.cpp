/*
 * Adapts the application's state hub to the shell's StateBridge interface. The constructor
 * forwards each sub-state's change signal as statusChanged or exportNoteChanged, and status()
 * rebuilds a ShellStatus from those sub-states on each call. Export, diagnostics and refresh calls
 * pass straight through to the hub. perform maps each refresh step to its service, and done
 * follows that work or runs at once for the synchronous step. startLoops starts the polls on every
 * call but reads summaries only the first time.
 */
#include "vantorel/shell/app/application_state_bridge.h"
#include "vantorel/state/bylaw/bylaw_state.h"

#include <algorithm>
#include <memory>

#include "vantorel/hub/app_state.h"
#include "vantorel/screens/bylaw/bylaw_destination.h"
#include "vantorel/screens/team/crew/vl_crew.h"
#include "vantorel/services/export/data_export_service.h"
#include "vantorel/services/history/journey_service.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/spend/accounts_spend_model.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/exports/export_state.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/reviews/reviews_state.h"

namespace vantorel {

namespace {

// Starts a reading (one already running is joined) and calls `done` once
// the model stops loading.
void fetchSpendThen(AccountsSpendModel& model, std::function<void()> done) {
    model.fetch();
    // The reading may end inside fetch itself; then no loadingChanged will arrive, so done is
    // called now instead of waiting.
    if (!model.loading()) {
        if (done) done();
        return;
    }
    // The connection is kept in a shared pointer so the lambda can disconnect itself once the wait
    // is over.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&model, &AccountsSpendModel::loadingChanged, &model, [&model, connection, done] {
        // A change to loading is ignored; only the drop back to not loading ends the wait, and it
        // does so once.
        if (model.loading()) return;
        QObject::disconnect(*connection);
        if (done) done();
    });
}

}  // namespace

// Each listed change is folded into statusChanged because status() recomputes the whole
// ShellStatus; only the export outcome has its own signal.
ApplicationStateBridge::ApplicationStateBridge(AppState& state, QObject* parent) : StateBridge(parent), state_(state) {
    connect(&state_.activity(), &ActivityState::envCheckChanged, this, &StateBridge::statusChanged);
    connect(&state_.live(), &LiveState::liveSessionsChanged, this, &StateBridge::statusChanged);
    connect(&state_.reviews(), &ReviewsState::qevStatusChanged, this, &StateBridge::statusChanged);
    connect(&state_.alerts(), &AlertsState::alertsChanged, this, &StateBridge::statusChanged);
    connect(&state_.exports(), &ExportState::lastExportChanged, this, &StateBridge::exportNoteChanged);
    connect(&state_.bylaw(), &BylawState::reachChanged, this, &StateBridge::statusChanged);
    connect(&state_.sessionHistory(), &SessionHistoryState::archiveChanged, this, &StateBridge::statusChanged);
}

std::optional<std::string> ApplicationStateBridge::lastExportNote() const { return state_.exports().lastExportNote(); }
bool ApplicationStateBridge::lastExportFailed() const { return state_.exports().lastExportFailed(); }
// Clearing sets no note and not failed, which lastExportNote and lastExportFailed then report.
void ApplicationStateBridge::clearExportNote() { state_.exports().setOutcome(std::nullopt, false); }

void ApplicationStateBridge::exportData(const ShellExport& entry) {
    state_.startExport(entry.kind, entry.includesArchiveBodies);
}

std::optional<std::string> ApplicationStateBridge::diagnosticsReport() { return state_.diagnosticsReport(); }

bool ApplicationStateBridge::startDiagnosticsReport(std::function<void(std::string)> done) {
    state_.startDiagnosticsReport(std::move(done));
    // Returns true unconditionally; the report itself reaches done through the hub.
    return true;
}

ShellStatus ApplicationStateBridge::status() const {
    ShellStatus status;
    status.env = state_.activity().envCheck();
    const auto& sessions = state_.live().liveSessions();
    // Counts only sessions marked active: three sessions with two active give liveActive 2.
    status.liveActive =
        static_cast<int>(std::count_if(sessions.begin(), sessions.end(), [](const auto& s) { return s.isActive; }));
    status.unreadFindings = static_cast<int>(state_.reviews().qevStatus().unreadCount);
    status.openAlerts = static_cast<int>(state_.alerts().alerts().size());
    const BylawState::Reach& reach = state_.bylaw().reach();
    // Bylaw figures appear only once a needed count exists; until then status.bylaw stays unset.
    // For example, ok 3 with need 5 gives BylawReach{3, 5, installOK}.
    if (reach.need)
        status.bylaw =
            ShellStatus::BylawReach{static_cast<int>(reach.ok), static_cast<int>(*reach.need), reach.installOK};
    // Stats likewise stay unset until the history service has loaded them.
    if (const auto& stats = state_.sessionHistory().stats())
        status.stats = ShellStatus::Stats{stats->exchanges, stats->projects};
    return status;
}

// Node and the session-history tool, each by the user's override or where
// they are usually installed; the alert rows follow the outcome.
void ApplicationStateBridge::checkEnvironment() { state_.historyService().checkEnvironment(); }

void ApplicationStateBridge::startLoops() {
    state_.startLivePolling();
    state_.startQevPolling();
    state_.startLaneBusPolling();
    // The polls are started on every call; only the summary reads and the bylaw measure are
    // guarded, and the flag is set before they run.
    if (summariesRead_) return;
    // Each destination's summary is read once at start, not on its first visit.
    summariesRead_ = true;
    state_.readSummariesOnPool();
    measureBylawReachOnPool(state_);
}

void ApplicationStateBridge::refreshLive(bool force, std::function<void()> done) {
    state_.refreshLive(force, std::move(done));
}

void ApplicationStateBridge::perform(RefreshStep step, std::function<void()> done) {
    // Every step hands done to its service and returns, except rebuildAlerts, which is synchronous
    // and breaks out so done is called below.
    switch (step) {
        case RefreshStep::refreshQev: state_.refreshQev(std::move(done)); return;
        case RefreshStep::rebuildAlerts: state_.rebuildAlerts(); break;
        // A refresh step never forces the live refresh, unlike refreshLive called with force true.
        case RefreshStep::refreshLive: state_.refreshLive(false, std::move(done)); return;
        case RefreshStep::refreshAudit: state_.refreshAudit(std::move(done)); return;
        case RefreshStep::loadStatsAndProjects: state_.historyService().loadStatsAndProjects(std::move(done)); return;
        case RefreshStep::loadJourneySurface: state_.journeyService().loadJourneySurface(std::move(done)); return;
        case RefreshStep::refreshDecisions: state_.refreshDecisions(false, std::move(done)); return;
        // The crew lens reads the crew and company files again, on the pool.
        case RefreshStep::reloadCrew:
            VLCrew::shared(state_).reloadOnPool(state_.workers(), &state_, std::move(done));
            return;
        // The accounts lens reads the usage tool again, whatever the age of
        // its reading; the refresh ends when the reading lands.
        case RefreshStep::fetchSpend: fetchSpendThen(AccountsSpendModel::shared(), std::move(done)); return;
        case RefreshStep::refreshTeamBoard: state_.teamBoard().refreshTeamBoard(std::move(done)); return;
    }
    // Reached after rebuildAlerts or for a step value outside the listed cases, so done still runs
    // for these.
    if (done) done();
}

}  // namespace vantorel
