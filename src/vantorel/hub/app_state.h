#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qevkit/continuity/handoffbrief/handoff_brief.h"
#include "qevkit/export/payload/export_kind.h"
#include "qevkit/foundation/userconfig/config.h"
#include "qevkit/history/records/kestrune_exchange.h"
#include "qevkit/review/alerts/alert_item.h"
#include "qevkit/review/console/console_summaries.h"
#include "qevkit/surfaces/selftracking/self_track_status.h"
#include "vantorel/hub/hub_context.h"
#include "vantorel/services/workers/repo_config_writes.h"

namespace qevkit {
struct BylawFingerprints;
struct BylawReachSnapshot;
struct QevFindingItem;
struct QevReview;
class GovernanceLifecycleBridge;
namespace BylawService {
struct DocumentStore;
}
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class OverviewState;
class OverviewRefreshService;
class WorkspaceState;
class WorkspaceDataService;
class AlertsState;
class AutoHandoffDriver;
class HandoffState;
class AuditRefreshService;
class BylawState;
class ConfigurationState;
class CrashRecoveryState;
class DataExportService;
class DecisionsService;
class DecisionsState;
class ExportState;
struct ExportResult;
class FindingOpening;
class HarnessState;
class JourneyService;
class JourneyState;
class ScratchpadDriver;
class ScratchpadState;
class SessionHistoryService;
class SessionHistoryState;
class LaneBusService;
class LaneBusState;
class LiveRefreshService;
class AlertRebuildService;
class LiveState;
class NavigationState;
class NotifyDrainService;
class ReviewPollingService;
class ReviewRefreshService;
class ReviewRunService;
class ReviewsState;
class SeatVerdictService;
class TeamBoardService;
class TeamConsoleOpener;
class TeamState;
class SelfTrackingService;
class SurfaceDoctorService;
class SurfacesState;
class WatchRootService;
class VantorelRadar;
class WorkerPool;

// The application's state hub on the GUI thread: a thin composition of the
// per-feature state objects every screen reads (configuration, reviews,
// live, alerts, activity), each with its own change signals, and of the
// services that fill them. Views connect to the feature object they show.
// The operations here are the ones other subsystems call; each forwards to
// the service that owns it.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(HubContext context, QObject* parent = nullptr);
    ~AppState() override;

    // --- Published state, by feature ---------------------------------------
    ConfigurationState& configuration() { return *configuration_; }
    ReviewsState& reviews() { return *reviews_; }
    LiveState& live() { return *live_; }
    AlertsState& alerts() { return *alerts_; }
    ActivityState& activity() { return *activity_; }
    NavigationState& navigation() { return *navigation_; }
    CrashRecoveryState& crashRecovery() { return *crashRecovery_; }
    HandoffState& handoff() { return *handoff_; }
    TeamState& team() { return *team_; }
    ExportState& exports() { return *exports_; }
    SurfacesState& surfaces() { return *surfaces_; }
    HarnessState& harness() { return *harness_; }
    LaneBusState& laneBus() { return *laneBus_; }
    BylawState& bylaw() { return *bylaw_; }
    SessionHistoryState& sessionHistory() { return *sessionHistory_; }
    JourneyState& journey() { return *journey_; }
    ScratchpadState& scratchpad() { return *scratchpad_; }
    DecisionsState& decisions() { return *decisions_; }
    // The application's one radar; its store is made on first use.
    VantorelRadar& radar() { return *radar_; }
    // The overview's snapshot and open project, and the discovery that fills it.
    OverviewState& overview() { return *overview_; }
    OverviewRefreshService& overviewRefresh() { return *overviewRefresh_; }
    WorkspaceState& workspace() { return *workspace_; }
    WorkspaceDataService& workspaceData() { return *workspaceData_; }
    const qevkit::Config& config() const { return config_; }
    const HubContext& context() const { return context_; }

    // Hands `keep` a reference to each structure the hub holds in proportion
    // to the reviews (the published list, the review cache, the alert rows and
    // their memos), so that destroying the hub frees none of them: for the
    // application's quit, where freeing them would only hold the exit up and
    // the memory goes back with the process. Changes no published state.
    void keepLargeStateIn(const std::function<void(std::shared_ptr<const void>)>& keep);

    // --- Reviews ------------------------------------------------------------
    void refreshQev(std::function<void()> done = {});
    void runQevReview(const std::string& scope, const std::optional<std::string>& onlyRoot = std::nullopt,
                      std::function<void()> done = {});
    // Whether a run can start now and why not; every run button follows it.
    qevkit::ReviewRunGate reviewRunGate();
    void startQevPolling();
    void startQevNotifyDrain();

    // --- Acknowledgement and seat verdicts ------------------------------------
    void ackQev(const std::vector<std::string>& ids);
    void loadQevSeatVerdicts();
    // What the overview, the sidebar and the tray summarise, read on the
    // pool at start rather than on the first visit of each destination: the
    // operator's verdicts and the decisions registry with its drift.
    void readSummariesOnPool();

    // --- Watch roots ----------------------------------------------------------
    std::vector<std::string> suggestedQevWatchRoots() const;
    void absorbLiveQevRoots();
    void addQevWatchRoot(const std::string& path);
    void startPublishingSharedWatchList();

    // --- Agent harnesses -------------------------------------------------------
    // Captures the inventory afresh (home folder, now, the real disk) and publishes it.
    void refreshHarnessInventory();
    // The same with the disk read on the worker pool: the newest capture
    // asked is published when it answers, older answers dropped.
    void refreshHarnessInventoryOnPool();

    // --- Live ---------------------------------------------------------------
    void refreshLive(bool force, std::function<void()> done = {});
    void startLivePolling();
    // The git audit of the repositories the live sessions work in.
    void refreshAudit(std::function<void()> done = {});

    // --- Decisions -------------------------------------------------------------
    // decisions.json read afresh and published (the decisions screen, each
    // time it is shown).
    void loadDecisions();
    // Finds the repositories, seeds from their history when asked to rescan
    // or never seeded, sweeps every decision; a call while one runs returns
    // at once.
    void refreshDecisions(bool rescan, std::function<void()> done = {});
    DecisionsService& decisionsService() { return *decisionsService_; }

    // --- Continuity ------------------------------------------------------------
    // One automatic handoff: "live-poll", "quit" or "manual".
    void maybeAutoHandoff(const std::string& reason, std::function<void()> done = {});
    AutoHandoffDriver& autoHandoff() { return *autoHandoff_; }
    // --- Lane bus -----------------------------------------------------------
    // One read of the mailbox off the GUI thread; `done` once it was applied
    // or dropped.
    void refreshLaneBus(std::function<void()> done = {});
    // The 5-second loop; a second start is refused.
    void startLaneBusPolling();
    void markLaneBusDone(const qevkit::LaneMessage& message);
    // The mailbox the console writes to and the loop reads.
    std::shared_ptr<qevkit::LaneBus> laneBusMailbox() const;
    // The hand-off brief of one session-history exchange, made on the pool
    // (git is asked when no session carries dirty paths); `done` gets it on
    // the GUI thread.
    void handoffText(const qevkit::HandoffBrief::Exchange& exchange, std::function<void(std::string)> done);
    // The same for an exchange of the session-history archive.
    void historyHandoffText(const qevkit::history::KestruneExchange& exchange, std::function<void(std::string)> done);

    // --- Session history ---------------------------------------------------------
    // The archive's driver (environment check, runtime, statistics, listings,
    // searches), the journey surface and the scratchpad; screens drive them.
    SessionHistoryService& historyService() { return *historyService_; }
    JourneyService& journeyService() { return *journeyService_; }
    ScratchpadDriver& scratchpadDriver() { return *scratchpadDriver_; }

    // --- Alerts -------------------------------------------------------------
    void rebuildAlerts();
    void pushQevHighToAlerts();
    void dismissAlert(const std::string& id);
    // Follows the row's deep link: the settings window, or a destination,
    // focusing the review screens on a review row's project.
    void openAlert(const qevkit::AlertItem& row, NavigationState& navigation);

    // --- Team vault, data export, diagnostics ----------------------------------
    // Reads this computer's team credentials through the team cloud's hook
    // and publishes the summary; a keyring refusal is recorded, not thrown.
    void refreshVaultSummary();
    // The same with the keyring read on the worker pool: the summary is
    // published when the newest read answers, older answers dropped.
    void refreshVaultSummaryOnPool();
    // Opens the team's web console signed in, at `tab` (none: the console
    // picks); a failure goes to the team board's problem line and the plain
    // sign-in page opens instead. Returns at once.
    void openCloudConsole(std::optional<std::string> tab);
    // The opener behind it, made on first use over the context's team cloud.
    TeamConsoleOpener& teamConsole();
    // Writes the export where the user chooses and publishes the outcome as
    // the last export's note; none when it failed.
    std::optional<ExportResult> exportData(qevkit::ExportKind kind, bool includeKestruneBodies);
    // The same off the GUI thread; the last export's note tells how it went.
    void startExport(qevkit::ExportKind kind, bool includeKestruneBodies);
    // The plain-text diagnostics report (refreshes the team-vault summary).
    std::string diagnosticsReport();
    // The same made on the worker pool; `done` gets it on the GUI thread.
    void startDiagnosticsReport(std::function<void(std::string)> done);
    DataExportService& dataExport() { return *dataExport_; }
    // --- Agent surfaces ----------------------------------------------------------
    // Checks the tracking of the application's own repository, read only,
    // and publishes what it found.
    qevkit::ProjectSelfTrack::Status checkSelfTracking();
    // Sets the tracking up on the worker pool (it rewrites files in every
    // watched repository) and publishes what it found; `done` then, on the
    // GUI thread.
    void ensureSelfTracking(std::function<void(const qevkit::ProjectSelfTrack::Status&)> done = {});
    // A fresh surface-doctor snapshot; each review refresh takes one too.
    void refreshSurfaceDoctor();

    // --- Bylaw ---------------------------------------------------------------------
    // The bylaw document in the user defaults; its mirror in the support folder.
    const qevkit::BylawService::DocumentStore& bylawStore() const { return *bylawStore_; }
    // Publishes a measured reach for the sidebar's badge and the tray.
    void publishBylawReach(const qevkit::BylawReachSnapshot& snapshot);
    // The effective bylaw of the stored document as the batons print it.
    qevkit::BylawFingerprints bylawFingerprints() const;

    // --- Findings' files ----------------------------------------------------------
    // Opening findings' files on this desktop (editors, open plans, the file
    // manager); made on first use.
    FindingOpening& findingOpening();
    // Opens a finding's file itself at its line (a relative name under the
    // review's root, through the file gate): the desktop's editor for it,
    // else an installed one, else the desktop's opener. `answered` comes on
    // the GUI thread with none, or the sentence saying why it did not open.
    void openQevFindingFile(const qevkit::QevFindingItem& finding, const qevkit::QevReview& review,
                            std::function<void(std::optional<std::string> failure)> answered);

    // --- Services (for the screens that drive them directly and for tests) ---
    ReviewRefreshService& reviewRefresh() { return *reviewRefresh_; }
    ReviewRunService& reviewRun() { return *reviewRun_; }
    ReviewPollingService& reviewPolling() { return *reviewPolling_; }
    WatchRootService& watchRoots() { return *watchRoots_; }
    LiveRefreshService& liveRefresh() { return *liveRefresh_; }
    AlertRebuildService& alertRebuild() { return *alertRebuild_; }
    SeatVerdictService& seatVerdicts() { return *seatVerdicts_; }
    LaneBusService& laneBusService() { return *laneBusService_; }
    // The pool the hub's blocking work runs on, for screens' own off-GUI work.
    WorkerPool& workers() { return *pool_; }
    // The team route's loading, presence stream and actions over `team()`'s
    // board; made on first use (nothing of the team loads at start).
    TeamBoardService& teamBoard();
    // One writer at a time for the watched repositories' configuration files.
    const std::shared_ptr<RepoConfigWrites>& repoConfigWrites() { return repoConfigWrites_; }

private:
    void buildSessionHistory();
    SessionHistoryFacts sessionHistoryFacts() const;

    HubContext context_;
    std::shared_ptr<const qevkit::ProcessRunner> runner_;
    qevkit::Config config_;
    std::unique_ptr<ConfigurationState> configuration_;
    std::unique_ptr<ReviewsState> reviews_;
    std::unique_ptr<LiveState> live_;
    std::unique_ptr<AlertsState> alerts_;
    std::unique_ptr<ActivityState> activity_;
    std::unique_ptr<NavigationState> navigation_;
    std::unique_ptr<CrashRecoveryState> crashRecovery_;
    std::unique_ptr<HandoffState> handoff_;
    std::unique_ptr<AutoHandoffDriver> autoHandoff_;
    std::unique_ptr<TeamState> team_;
    std::unique_ptr<ExportState> exports_;
    std::unique_ptr<SurfacesState> surfaces_;
    std::unique_ptr<HarnessState> harness_;
    std::unique_ptr<LaneBusState> laneBus_;
    std::unique_ptr<BylawState> bylaw_;
    std::unique_ptr<DecisionsState> decisions_;
    std::unique_ptr<OverviewState> overview_;
    std::unique_ptr<OverviewRefreshService> overviewRefresh_;
    std::unique_ptr<WorkspaceState> workspace_;
    std::unique_ptr<WorkspaceDataService> workspaceData_;
    std::unique_ptr<qevkit::BylawService::DocumentStore> bylawStore_;
    std::unique_ptr<qevkit::GovernanceLifecycleBridge> governance_;
    std::unique_ptr<WorkerPool> pool_;
    std::shared_ptr<RepoConfigWrites> repoConfigWrites_ = std::make_shared<RepoConfigWrites>();
    std::uint64_t vaultReads_ = 0;
    std::uint64_t harnessReads_ = 0;
    std::unique_ptr<WatchRootService> watchRoots_;
    std::unique_ptr<NotifyDrainService> notifyDrain_;
    std::unique_ptr<ReviewRefreshService> reviewRefresh_;
    std::unique_ptr<ReviewRunService> reviewRun_;
    std::unique_ptr<ReviewPollingService> reviewPolling_;
    std::unique_ptr<LiveRefreshService> liveRefresh_;
    std::unique_ptr<AlertRebuildService> alertRebuild_;
    std::unique_ptr<SeatVerdictService> seatVerdicts_;
    std::unique_ptr<AuditRefreshService> audit_;
    std::unique_ptr<DecisionsService> decisionsService_;
    std::unique_ptr<DataExportService> dataExport_;
    std::unique_ptr<SurfaceDoctorService> surfaceDoctor_;
    std::unique_ptr<SelfTrackingService> selfTracking_;
    std::unique_ptr<FindingOpening> findingOpening_;
    std::unique_ptr<LaneBusService> laneBusService_;
    std::unique_ptr<SessionHistoryState> sessionHistory_;
    std::unique_ptr<JourneyState> journey_;
    std::unique_ptr<ScratchpadState> scratchpad_;
    std::unique_ptr<SessionHistoryService> historyService_;
    std::unique_ptr<JourneyService> journeyService_;
    std::unique_ptr<ScratchpadDriver> scratchpadDriver_;
    std::unique_ptr<TeamBoardService> teamBoard_;
    std::unique_ptr<TeamConsoleOpener> teamConsole_;
    // Last: it goes first, while the navigation it listens to still stands.
    std::unique_ptr<VantorelRadar> radar_;
};

}  // namespace vantorel
