/*
 * Assembles the hub's state holders and services and exposes them through AppState, mostly as thin
 * forwarding methods. The constructor creates the state holders first, then the services. Services
 * take references to earlier objects, the shared WorkerPool, the clock and scheduler from
 * HubContext, and callbacks that capture `this`. The order matters because a service handed `*x`
 * needs x to exist already. Hooks that context_.neighbours leaves empty are filled with AppState's
 * own handlers. Pool work reports back through completion callbacks. The vault and harness reads
 * use counters to drop results that arrive late. The team board and team console are built on
 * first use.
 */
#include "vantorel/hub/app_state.h"
#include "vantorel/services/overview/overview_refresh_service.h"
#include "vantorel/services/workspace/workspace_data_service.h"
#include "vantorel/state/overview/overview_state.h"
#include "vantorel/state/workspace/workspace_state.h"

#include <cstdlib>

#include "qevkit/bylaw/install/bylaw_document_store.h"
#include "qevkit/bylaw/reach/bylaw_reach.h"
#include "qevkit/continuity/autohandoff/auto_handoff_config.h"
#include "qevkit/continuity/batons/bylaw_fingerprints.h"
#include "qevkit/decisions/drift/drift_detector.h"
#include "qevkit/foundation/keychain/keychain.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/governance/bridge/governance_lifecycle_bridge.h"
#include "qevkit/governance/store/governance_event_store.h"
#include "qevkit/lanes/bus/lane_mailbox.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/review/alerts/alert_opening.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/foundation/files/inotify_folder_watching.h"
#include "qevkit/review/verdicts/qev_seat_verdict_store.h"
#include "qevkit/surfaces/paths/surface_paths.h"
#include "qevkit/team/enrolment/team_enrolment_reading.h"
#include "qevkit/usage/spend/codexbar_spend_source.h"
#include "vantorel/hub/hub_export_hooks.h"
#include "vantorel/services/continuity/auto_handoff_driver.h"
#include "vantorel/services/decisions/decisions_service.h"
#include "vantorel/services/export/data_export_service.h"
#include "vantorel/services/history/journey_service.h"
#include "vantorel/services/history/qt_scratchpad_clipboard.h"
#include "vantorel/services/history/scratchpad_driver.h"
#include "vantorel/services/history/session_history_service.h"
#include "vantorel/services/lanes/lane_bus_service.h"
#include "vantorel/services/live/audit_refresh_service.h"
#include "vantorel/services/live/live_refresh_service.h"
#include "vantorel/services/opening/finding_opening.h"
#include "vantorel/services/radar/vantorel_radar.h"
#include "vantorel/services/reviews/alert_rebuild_service.h"
#include "vantorel/services/reviews/notify_drain_service.h"
#include "vantorel/services/reviews/review_polling_service.h"
#include "vantorel/services/reviews/review_refresh_service.h"
#include "vantorel/services/reviews/review_run_service.h"
#include "vantorel/services/reviews/seat_verdict_service.h"
#include "vantorel/services/reviews/watch_root_service.h"
#include "vantorel/services/surfaces/self_tracking_service.h"
#include "vantorel/services/surfaces/surface_doctor_service.h"
#include "vantorel/services/teamboard/team_board_service.h"
#include "vantorel/services/teamconsole/portal_page_opener.h"
#include "vantorel/services/teamconsole/sync_projects.h"
#include "vantorel/services/teamconsole/team_console_opener.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/bylaw/bylaw_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/continuity/crash_recovery_state.h"
#include "vantorel/state/continuity/handoff_state.h"
#include "vantorel/state/decisions/decisions_state.h"
#include "vantorel/state/exports/export_state.h"
#include "vantorel/state/harness/harness_state.h"
#include "vantorel/state/history/journey_state.h"
#include "vantorel/state/history/scratchpad_state.h"
#include "vantorel/state/history/session_history_state.h"
#include "vantorel/state/lanes/lane_bus_state.h"
#include "vantorel/state/live/live_state.h"
#include "vantorel/state/navigation/navigation_state.h"
#include "vantorel/state/reviews/reviews_state.h"
#include "vantorel/state/surfaces/surfaces_state.h"
#include "vantorel/state/team/team_state.h"

namespace vantorel {
namespace {

// An injected runner wins. Otherwise a ProcessRunner is made whose allow list is built from the
// home folder, the spend source's candidates under it, and an empty third part.
std::shared_ptr<const qevkit::ProcessRunner> runnerFor(const HubContext& context) {
    if (context.runner) return context.runner;
    return std::make_shared<qevkit::ProcessRunner>(qevkit::ProcessRunner::AllowList{
        context.paths.home, qevkit::CodexBarSpendSource::candidates(context.paths.home), {}});
}

// An injected lookup wins. Otherwise the process environment is read, and an unset variable gives
// nullopt, which differs from a variable set to an empty string.
qevkit::QevService::EnvLookup environmentFor(const HubContext& context) {
    if (context.environment) return context.environment;
    return [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) return std::string(value);
        return std::nullopt;
    };
}

}  // namespace

// runnerFor and the rest read context_, the moved-in member, not the moved-from parameter.
AppState::AppState(HubContext context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      runner_(runnerFor(context_)),
      config_(context_.defaults, context_.paths.home) {
    const std::string home = context_.paths.home;
    // The review-tool configuration is loaded once here, and ConfigurationState starts from that
    // copy.
    configuration_ = std::make_unique<ConfigurationState>(config_, context_.qevConfigService.loadConfig());
    reviews_ = std::make_unique<ReviewsState>();
    live_ = std::make_unique<LiveState>();
    alerts_ = std::make_unique<AlertsState>();
    activity_ = std::make_unique<ActivityState>();
    navigation_ = std::make_unique<NavigationState>(context_.defaults);
    // The radar takes navigation_ by reference, so navigation_ is created first.
    radar_ = std::make_unique<VantorelRadar>(context_.paths, context_.scheduler, context_.clock, *navigation_);
    crashRecovery_ =
        std::make_unique<CrashRecoveryState>(context_.defaults, context_.paths.supportFolder + "/handoffs");
    team_ = std::make_unique<TeamState>();
    exports_ = std::make_unique<ExportState>();
    harness_ = std::make_unique<HarnessState>();
    surfaces_ = std::make_unique<SurfacesState>();
    laneBus_ = std::make_unique<LaneBusState>();
    bylaw_ = std::make_unique<BylawState>();
    decisions_ = std::make_unique<DecisionsState>();
    bylawStore_ = std::make_unique<qevkit::BylawService::DocumentStore>(qevkit::BylawService::DocumentStore::over(
        context_.defaults, {home, context_.paths.supportFolder}, context_.clock));
    pool_ = std::make_unique<WorkerPool>(context_.workerThreads);
    // The alert rows' sources as they stand, read on the GUI thread.
    auto alertSources = [this] {
        AlertRebuildService::Input input;
        input.sources.envCheck = activity_->envCheck();
        input.sources.kestruneState = sessionHistory_->loadState();
        input.sources.kestruneNote = sessionHistory_->note();
        input.sources.auditState = live_->auditState();
        input.sources.collisions = live_->collisions();
        input.autoPush = configuration_->qevConfig().autoPushHighToAlerts;
        input.reviews = reviews_->sharedReviews();
        input.now = context_.clock->now();
        return input;
    };
    // The rebuild service gets the source lambda rather than a snapshot, so each rebuild sees the
    // sources as they are at that time.
    alertRebuild_ = std::make_unique<AlertRebuildService>(AlertRebuildService::Parts{*alerts_, *pool_, alertSources});
    // Needs activity_, pool_ and config_ from above. It must run before autoHandoff_, whose
    // exchange callback reads sessionHistory_.
    buildSessionHistory();
    handoff_ = std::make_unique<HandoffState>(qevkit::AutoHandoffConfig::load(context_.defaults));
    // The exchange callback gives nullopt when no history exchange is selected. The fingerprint
    // callback recomputes the bylaw hashes from the store on each call.
    autoHandoff_ = std::make_unique<AutoHandoffDriver>(
        AutoHandoffDriver::Parts{*live_, *reviews_, *handoff_, *pool_, context_.defaults, context_.clock,
                                 context_.paths.supportFolder, context_.build.shortVersion.value_or(""),
                                 [this]() -> std::optional<qevkit::HandoffExchange> {
                                     auto e = sessionHistory_->selectedExchange();
                                     if (!e) return std::nullopt;
                                     return qevkit::HandoffExchange{e->ts, e->project, e->role, e->body};
                                 },
                                 [this] { return std::optional(bylawFingerprints()); }});
    // Each finding lifecycle transition the review bus reports goes into the
    // governance log, opened on the first one.
    if (!context_.neighbours.recordLifecycle) {
        // AppState owns a governance bridge only when no lifecycle recorder was injected. The
        // bridge writes under the support folder's default event directory.
        governance_ = std::make_unique<qevkit::GovernanceLifecycleBridge>(
            qevkit::GovernanceEventStore::defaultDirectory(context_.paths.supportFolder), context_.clock);
        context_.neighbours.recordLifecycle = [this](const std::string& findingId, qevkit::FindingLifecycle from,
                                                     qevkit::FindingLifecycle to, std::int64_t posture) {
            governance_->record(findingId, from, to, posture);
        };
    }
    // The live loop ends every pass with a handoff consideration.
    if (!context_.neighbours.considerAutoHandoff)
        context_.neighbours.considerAutoHandoff = [this](const std::string& reason) { maybeAutoHandoff(reason); };
    // After each crash-recovery evaluation the auto-handoff history is reloaded. autoHandoff_
    // already exists at this point.
    crashRecovery_->setAfterEvaluation([this] { autoHandoff_->refreshHistory(); });

    // The roots callback lists the git roots of live sessions that have one, and skips the rest.
    // The last callback triggers a review refresh.
    watchRoots_ = std::make_unique<WatchRootService>(
        WatchRootService::Parts{*configuration_, context_.qevConfigService,
                                qevkit::SharedWatchList::inSupportFolder(context_.paths.supportFolder, home), home,
                                [this] {
                                    std::vector<std::string> roots;
                                    for (const auto& session : live_->liveSessions())
                                        if (session.gitRoot) roots.push_back(*session.gitRoot);
                                    return roots;
                                },
                                [this] { refreshQev(); }});

    // Built before reviewRefresh_ and reviewPolling_, which both take it by reference.
    notifyDrain_ = std::make_unique<NotifyDrainService>(
        NotifyDrainService::Parts{*alerts_, *activity_, *pool_, context_.clock, context_.neighbours});
    reviewRefresh_ = std::make_unique<ReviewRefreshService>(ReviewRefreshService::Parts{
        *configuration_, *reviews_, *alerts_, *activity_, *pool_, *notifyDrain_, context_.qevConfigService,
        context_.defaults, context_.clock, context_.neighbours, home, [this] { watchRoots_->absorbLiveQevRoots(); }});

    // The last callback hands its completion on to refreshQev, so a run's done fires only after
    // the refresh that follows it.
    reviewRun_ = std::make_unique<ReviewRunService>(ReviewRunService::Parts{
        *configuration_, *reviews_, *pool_, runner_, context_.neighbours, home,
        qevkit::QevService::OperatorEnvPlaces{home, context_.paths.supportFolder}, environmentFor(context_),
        context_.reviewRunTimeoutSeconds, [this] { watchRoots_->absorbLiveQevRoots(); },
        [this](std::function<void()> done) { refreshQev(std::move(done)); }});

    // An injected factory supplies the watcher; otherwise an inotify watcher is made. The polling
    // service takes ownership of it.
    auto watching =
        context_.folderWatching ? context_.folderWatching() : std::make_unique<qevkit::InotifyFolderWatching>();
    reviewPolling_ = std::make_unique<ReviewPollingService>(ReviewPollingService::Parts{
        *configuration_, *alerts_, *activity_, *notifyDrain_, context_.scheduler, context_.clock, std::move(watching),
        context_.neighbours, [this] { refreshQev(); }});

    // Each live refresh ends by rebuilding the alerts, because live audit state and collisions
    // feed the alert sources.
    liveRefresh_ = std::make_unique<LiveRefreshService>(LiveRefreshService::Parts{
        *live_, *activity_, *configuration_, *pool_, context_.scheduler, context_.clock, runner_, context_.neighbours,
        home, context_.liveScanner, [this] { rebuildAlerts(); }});

    seatVerdicts_ = std::make_unique<SeatVerdictService>(SeatVerdictService::Parts{
        *configuration_, *reviews_, *alerts_, context_.defaults, context_.clock, context_.neighbours,
        qevkit::QevSeatVerdictStore::defaultDirectory(context_.paths), pool_.get()});

    // Shares liveRefresh_'s git cache, so liveRefresh_ must be built first. decisionsService_ and
    // handoffText rely on the same cache.
    audit_ = std::make_unique<AuditRefreshService>(
        AuditRefreshService::Parts{*live_, *activity_, *configuration_, *pool_, context_.clock, runner_,
                                   liveRefresh_->gitCache(), home, context_.liveScanner, [this] { rebuildAlerts(); }});

    overview_ = std::make_unique<OverviewState>();
    overviewRefresh_ =
        std::make_unique<OverviewRefreshService>(OverviewRefreshService::Parts{*overview_, *pool_, home});
    workspace_ = std::make_unique<WorkspaceState>();
    workspaceData_ = std::make_unique<WorkspaceDataService>(WorkspaceDataService::Parts{
        *workspace_, *pool_, context_.paths, context_.clock, context_.currentDirectory, std::nullopt});
    // The drift detector is given the same runner and home as the other services.
    decisionsService_ = std::make_unique<DecisionsService>(DecisionsService::Parts{
        *decisions_, *live_, *configuration_, *activity_, *pool_, context_.clock, runner_, liveRefresh_->gitCache(),
        home, qevkit::DecisionRegistry::filePath(context_.paths.supportFolder), context_.liveScanner,
        std::make_shared<qevkit::DriftDetector>(runner_, qevkit::DriftDetector::Options{home})});

    // What the export and the report say of the hub's own state comes from it.
    if (!context_.neighbours.exports.sessionHistory)
        context_.neighbours.exports.sessionHistory = [this] { return sessionHistoryFacts(); };
    // Runs after the session-history hook is set and before dataExport_ is handed the exports
    // hooks.
    HubExportHooks::fillMissing(context_.neighbours.exports, *surfaces_, *handoff_, home, context_.clock);
    // The callbacks let exports refresh the vault summary synchronously, count the suggested watch
    // roots, and ask whether the crash banner shows.
    dataExport_ = std::make_unique<DataExportService>(DataExportService::Parts{
        *configuration_, *reviews_, *live_, *alerts_, *activity_, *navigation_, *team_, *exports_, config_,
        context_.neighbours.exports, context_.clock, home, context_.paths.supportFolder, context_.build,
        [this] { refreshVaultSummary(); },
        [this] { return static_cast<std::int64_t>(watchRoots_->suggestedQevWatchRoots().size()); },
        [this] { return crashRecovery_->showBanner(); }, pool_.get()});
    // The same shared surface paths go to both the surface doctor and self-tracking.
    const auto shared = qevkit::SurfacePaths::under(context_.paths.supportFolder);
    surfaceDoctor_ = std::make_unique<SurfaceDoctorService>(
        SurfaceDoctorService::Parts{*configuration_,
                                    *surfaces_,
                                    *pool_,
                                    context_.clock,
                                    {home, shared, std::string(qevkit::kManagedSettingsPath)}});
    // An empty resource folder is passed as nullopt rather than as an empty path.
    selfTracking_ = std::make_unique<SelfTrackingService>(SelfTrackingService::Parts{
        *configuration_, context_.qevConfigService, *surfaces_, *pool_, home, shared,
        context_.paths.resourceFolder.empty() ? std::nullopt : std::optional(context_.paths.resourceFolder),
        std::string(qevkit::kManagedSettingsPath), context_.clock});
    // An injected lane bus wins; otherwise a LaneMailbox is made under the home and support
    // folders.
    auto mailbox = context_.laneBus ? context_.laneBus
                                    : std::make_shared<qevkit::LaneMailbox>(
                                          qevkit::LaneBusPlaces{home, context_.paths.supportFolder}, context_.clock);
    laneBusService_ = std::make_unique<LaneBusService>(
        LaneBusService::Parts{*laneBus_, *pool_, context_.scheduler, std::move(mailbox),
                              [this](const qevkit::LaneMessage& m) {
                                  // Each hook is checked on every message, so a hook filled in
                                  // after construction is still used.
                                  if (context_.neighbours.announceLaneMessage)
                                      context_.neighbours.announceLaneMessage(m);
                              },
                              [this](const qevkit::LaneMessage& m) {
                                  if (context_.neighbours.tellAssistantOfLaneMessage)
                                      context_.neighbours.tellAssistantOfLaneMessage(m);
                              }});
    // Every review refresh ends with a look at the agent surfaces.
    connect(reviewRefresh_.get(), &ReviewRefreshService::refreshFinished, this, [this] { refreshSurfaceDoctor(); });

    // Load-time worktree cleanup comes first, and then the first surface check runs without
    // waiting for a review refresh.
    watchRoots_->removeAgentWorktreesOnLoad();
    refreshSurfaceDoctor();
}

// historyService_'s second callback resets the journey's loaded scope key to empty.
void AppState::buildSessionHistory() {
    sessionHistory_ = std::make_unique<SessionHistoryState>();
    journey_ = std::make_unique<JourneyState>();
    scratchpad_ = std::make_unique<ScratchpadState>(ScratchpadDriver::loadConfig(context_.defaults));
    historyService_ = std::make_unique<SessionHistoryService>(SessionHistoryService::Parts{
        *sessionHistory_, *activity_, *pool_, config_, runner_, context_.paths.home, context_.clock,
        [this] { rebuildAlerts(); }, [this] { journey_->setLoadedScopeKey(""); }});
    journeyService_ = std::make_unique<JourneyService>(
        *journey_, *sessionHistory_, *historyService_, *activity_, *pool_,
        [clock = context_.clock] { return clock->now(); }, context_.build.shortVersion.value_or(""));
    // An injected keychain wins; otherwise the Secret Service keychain holds the key for the
    // scratchpad envelope.
    std::shared_ptr<qevkit::Keychain> keychain =
        context_.keychain ? context_.keychain : std::make_shared<qevkit::SecretServiceKeychain>();
    auto store = std::make_shared<qevkit::history::KestruneScratchpadStore>(
        qevkit::history::KestruneScratchpadStore::defaultEnvelopePath(context_.paths.supportFolder),
        std::move(keychain), context_.clock);
    scratchpadDriver_ = std::make_unique<ScratchpadDriver>(ScratchpadDriver::Parts{
        *scratchpad_, *pool_, context_.defaults, std::move(store),
        context_.scratchpadClipboard ? context_.scratchpadClipboard : std::make_shared<QtScratchpadClipboard>(),
        context_.clock});
}

// Copies the history state into plain facts for exports. stats is set only when the history has
// stats.
SessionHistoryFacts AppState::sessionHistoryFacts() const {
    SessionHistoryFacts facts;
    facts.selectedProject = sessionHistory_->selectedProject();
    facts.searchTerm = sessionHistory_->searchTerm();
    facts.roleFilter = sessionHistory_->roleFilter();
    for (const auto& e : sessionHistory_->exchanges())
        facts.exchanges.push_back({e.id, e.ts, e.project, e.branch, e.role, e.body});
    for (const auto& p : sessionHistory_->projects()) facts.projects.push_back({p.name, p.count, p.lastTs});
    if (const auto& stats = sessionHistory_->stats())
        facts.stats = qevkit::KestruneStats{stats->exchanges, stats->projects};
    return facts;
}

void AppState::historyHandoffText(const qevkit::history::KestruneExchange& e, std::function<void(std::string)> done) {
    // Converts the history exchange into the brief's Exchange and takes the common handoffText
    // path.
    handoffText(qevkit::HandoffBrief::Exchange{e.id, e.ts, e.project, e.branch, e.role, e.body}, std::move(done));
}

void AppState::maybeAutoHandoff(const std::string& reason, std::function<void()> done) {
    autoHandoff_->maybeAutoHandoff(reason, std::move(done));
}
void AppState::refreshLaneBus(std::function<void()> done) { laneBusService_->refreshLaneBus(std::move(done)); }
void AppState::startLaneBusPolling() { laneBusService_->startLaneBusPolling(); }
void AppState::markLaneBusDone(const qevkit::LaneMessage& message) { laneBusService_->markLaneBusDone(message); }
std::shared_ptr<qevkit::LaneBus> AppState::laneBusMailbox() const { return laneBusService_->bus(); }

// The inputs are gathered on the calling thread, and the text is built on the pool. done is called
// with the text only when it is non-empty as a function.
void AppState::handoffText(const qevkit::HandoffBrief::Exchange& exchange, std::function<void(std::string)> done) {
    qevkit::HandoffBrief::Inputs inputs;
    inputs.exchange = exchange;
    inputs.sessions = live_->liveSessions();
    inputs.unreadCount = reviews_->qevStatus().unreadCount;
    inputs.version = context_.build.shortVersion.value_or("");
    // Captures a copy of the collisions as they are now, and returns the first one whose gitRoot
    // equals the session's. A session without a gitRoot gets none.
    inputs.collisionFor = [collisions = live_->collisions()](const qevkit::LiveSession& s) {
        std::optional<qevkit::Collision> found;
        for (const auto& c : collisions)
            if (s.gitRoot && c.gitRoot == *s.gitRoot) return std::optional(c);
        return found;
    };
    // The pool task reaches the git cache through this pointer when it asks for dirty paths by
    // working directory.
    auto* git = &liveRefresh_->gitCache();
    inputs.dirtyPaths = [git](const std::string& cwd) { return git->dirtyPaths(cwd, std::nullopt); };
    pool_->run(
        this, [inputs = std::move(inputs)] { return qevkit::HandoffBrief::text(inputs); },
        [done = std::move(done)](std::string text) {
            if (done) done(std::move(text));
        });
}

void AppState::refreshVaultSummary() {
    const auto& read = context_.neighbours.exports.readTeamVault;
    // Synchronous. With no vault reader the summary is made from an empty read.
    team_->setVault(qevkit::TeamVault::summarize(read ? read(config_.teamCloudEndpoint()) : qevkit::TeamVaultRead{}));
}

void AppState::refreshVaultSummaryOnPool() {
    // Each call takes a new number, and a result is applied only if no later call began. If calls
    // 1 and 2 are both pending, call 1's result is dropped when it arrives.
    const std::uint64_t asked = ++vaultReads_;
    pool_->run(
        this,
        [read = context_.neighbours.exports.readTeamVault, endpoint = config_.teamCloudEndpoint()] {
            return qevkit::TeamVault::summarize(read ? read(endpoint) : qevkit::TeamVaultRead{});
        },
        [this, asked](qevkit::TeamVaultSummary summary) {
            if (asked == vaultReads_) team_->setVault(std::move(summary));
        });
}

std::optional<ExportResult> AppState::exportData(qevkit::ExportKind kind, bool includeKestruneBodies) {
    return dataExport_->exportData(kind, includeKestruneBodies);
}

void AppState::startExport(qevkit::ExportKind kind, bool includeKestruneBodies) {
    dataExport_->startExport(kind, includeKestruneBodies);
}

std::string AppState::diagnosticsReport() { return dataExport_->diagnosticsReport(); }

void AppState::startDiagnosticsReport(std::function<void(std::string)> done) {
    dataExport_->startDiagnosticsReport(this, std::move(done));
}

// Hands the shared pointers of the large review and alert data to `keep`, which can hold them for
// longer.
void AppState::keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep) {
    keep(reviews_->sharedReviews());
    reviewRefresh_->keepLargeStateIn(keep);
    alerts_->keepLargeStateIn(keep);
}

AppState::~AppState() = default;

TeamBoardService& AppState::teamBoard() {
    // Built on first use. Injected team-cloud services win over the system ones, and the callbacks
    // read the endpoint and live sessions fresh each time.
    if (!teamBoard_)
        teamBoard_ = std::make_unique<TeamBoardService>(TeamBoardService::Parts{
            *team_, *pool_, context_.teamCloud ? *context_.teamCloud : TeamCloudServices::system(),
            [this] { return config_.teamCloudEndpoint(); }, [this] { return live_->liveSessions(); }, context_.clock});
    return *teamBoard_;
}

TeamConsoleOpener& AppState::teamConsole() {
    if (!teamConsole_) {
        teamConsole_ = std::make_unique<TeamConsoleOpener>(TeamConsoleOpener::live(
            context_.teamCloud ? *context_.teamCloud : TeamCloudServices::system(), *context_.clock,
            [this] { return config_.teamCloudEndpoint(); }, [this] { return syncSelectedProjects(context_.defaults); },
            context_.openWebPage,
            [this](const std::string& problem) {
                // A console problem is written into the team board's problem field.
                team_->updateBoard([&](qevkit::TeamBoardState& board) { board.problem = problem; });
            }));
        // With no injected page opener, console pages are opened on the desktop.
        if (!context_.openWebPage) openConsolePagesOnDesktop(*teamConsole_);
    }
    return *teamConsole_;
}

void AppState::openCloudConsole(std::optional<std::string> tab) { teamConsole().openCloudConsole(std::move(tab)); }

void AppState::refreshQev(std::function<void()> done) { reviewRefresh_->refreshQev(std::move(done)); }

void AppState::runQevReview(const std::string& scope, const std::optional<std::string>& onlyRoot,
                            std::function<void()> done) {
    reviewRun_->runQevReview(scope, onlyRoot, std::move(done));
}

qevkit::ReviewRunGate AppState::reviewRunGate() {
    // Combines the review status, the configured tool root, whether a run is in flight, and the
    // last run status into one gate.
    return qevkit::reviewRunGate(reviews().qevStatus(), configuration().qevConfig().toolRoot,
                                 reviews().qevRunInFlight(), reviews().qevRunStatus());
}

void AppState::startQevPolling() { reviewPolling_->startQevPolling(); }
void AppState::startQevNotifyDrain() { reviewPolling_->startQevNotifyDrain(); }

void AppState::ackQev(const std::vector<std::string>& ids) { seatVerdicts_->ackQev(ids); }
void AppState::loadQevSeatVerdicts() { seatVerdicts_->loadQevSeatVerdicts(); }

void AppState::readSummariesOnPool() {
    // Starts both loads on the pool without waiting for either.
    seatVerdicts_->loadQevSeatVerdictsOnPool();
    decisionsService_->loadDecisionsOnPool();
}

std::vector<std::string> AppState::suggestedQevWatchRoots() const { return watchRoots_->suggestedQevWatchRoots(); }
void AppState::absorbLiveQevRoots() { watchRoots_->absorbLiveQevRoots(); }
void AppState::addQevWatchRoot(const std::string& path) { watchRoots_->addQevWatchRoot(path); }

void AppState::refreshHarnessInventory() {
    // Synchronous, but bumps the counter so that a pool capture started before it is discarded
    // when it finishes.
    ++harnessReads_;  // a capture still on the pool is older than this one
    harness_->setHarnessInventory(qevkit::HarnessInventory::capture(context_.paths.home, context_.clock->now()));
}

void AppState::refreshHarnessInventoryOnPool() {
    // Same numbering rule as the vault read. home and now are taken at call time, so the capture
    // describes the moment of the request.
    const std::uint64_t asked = ++harnessReads_;
    pool_->run(
        this,
        [home = context_.paths.home, now = context_.clock->now()] {
            return qevkit::HarnessInventory::capture(home, now);
        },
        [this, asked](qevkit::HarnessInventory inventory) {
            if (asked == harnessReads_) harness_->setHarnessInventory(std::move(inventory));
        });
}
void AppState::startPublishingSharedWatchList() { watchRoots_->startPublishingSharedWatchList(); }

void AppState::refreshLive(bool force, std::function<void()> done) {
    liveRefresh_->refreshLive(force, std::move(done));
}
void AppState::startLivePolling() { liveRefresh_->startLivePolling(); }
void AppState::refreshAudit(std::function<void()> done) { audit_->refreshAudit(std::move(done)); }

void AppState::loadDecisions() { decisionsService_->loadDecisions(); }

void AppState::refreshDecisions(bool rescan, std::function<void()> done) {
    decisionsService_->refreshDecisions(rescan, std::move(done));
}

qevkit::ProjectSelfTrack::Status AppState::checkSelfTracking() { return selfTracking_->checkSelfTracking(); }

void AppState::ensureSelfTracking(std::function<void(const qevkit::ProjectSelfTrack::Status&)> done) {
    selfTracking_->ensureSelfTracking(std::move(done));
}

void AppState::refreshSurfaceDoctor() { surfaceDoctor_->refresh(); }

void AppState::rebuildAlerts() { alertRebuild_->rebuild(); }

void AppState::pushQevHighToAlerts() { alerts_->pushQevHighToAlerts(reviews_->sharedReviews(), context_.clock->now()); }

void AppState::dismissAlert(const std::string& id) { alerts_->dismissAlert(id); }

// `nothing` does nothing, and `settings` only asks for the settings window.
void AppState::openAlert(const qevkit::AlertItem& row, NavigationState& navigation) {
    auto opening = qevkit::AlertOpening::of(row, configuration_->qevConfig().watchRoots, context_.paths.home);
    switch (opening.kind) {
        case qevkit::AlertOpening::Kind::nothing: return;
        case qevkit::AlertOpening::Kind::settings: navigation.setPendingSettingsWindow(true); return;
        case qevkit::AlertOpening::Kind::route:
            // The focus root is set even when the route below resolves to no destination.
            if (opening.focusRoot) reviews_->setQevFocusProjectRoot(opening.focusRoot);
            // The sidebar changes only when the route resolves to a known destination.
            if (auto destination = resolvingKnownLegacy(opening.route)) navigation.setSidebarSelection(*destination);
            return;
    }
}

void AppState::publishBylawReach(const qevkit::BylawReachSnapshot& snapshot) {
    // The snapshot is turned into the bylaw state's form before it is published.
    bylaw_->setReach(BylawState::of(snapshot));
}

// Loads the document from the store and composes it again on every call, so the hashes follow the
// stored bylaw.
qevkit::BylawFingerprints AppState::bylawFingerprints() const {
    const qevkit::BylawService::EffectiveCompose compose =
        qevkit::BylawService::composeEffective(qevkit::BylawService::loadDocument(*bylawStore_));
    return {compose.effectiveHash, compose.enterpriseHash, compose.groupHash, compose.deviceHash, compose.ranks};
}

}  // namespace vantorel
