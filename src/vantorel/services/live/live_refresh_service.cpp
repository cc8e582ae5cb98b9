/*
 * Runs one live pass at a time: the scan and collision detection happen on the worker pool, and
 * LiveState applies the result on the GUI thread. A request that arrives mid-pass sets `again_`,
 * ORs its force flag into `againForce_` and parks its callback in `waitingNext_`. finishPass then
 * starts exactly one follow-up pass that carries all of them. The service owns the git cache the
 * scans borrow, so the destructor blocks on the pool. Polling reschedules from each pass's
 * completion callback.
 */
#include "vantorel/services/live/live_refresh_service.h"

#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/readers/live_monitor.h"
#include "qevkit/live/readers/live_transcript_reader.h"
#include "qevkit/live/scan/live_scan_driver.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

LiveRefreshService::LiveRefreshService(Parts parts, QObject* parent)
    : QObject(parent),
      parts_(std::move(parts)),
      git_(std::make_unique<qevkit::GitWorkspaceCache>(*parts_.runner, *parts_.clock)) {}

LiveRefreshService::~LiveRefreshService() {
    *alive_ = false;
    if (pollTimer_) parts_.scheduler.cancel(*pollTimer_);
    // Scans under way hold the git cache; let them finish first.
    parts_.pool.waitForDone();
}

void LiveRefreshService::refreshLive(bool force, std::function<void()> done) {
    if (inFlight_) {
        again_ = true;
        // Force sticks: one forced request among several folded ones makes the follow-up pass
        // forced.
        againForce_ = againForce_ || force;
        // This callback waits for the follow-up pass, because the running pass may have started
        // before this call.
        if (done) waitingNext_.push_back(std::move(done));
        return;
    }
    passForce_ = force;
    if (done) waiting_.push_back(std::move(done));
    startPass();
}

void LiveRefreshService::startPass() {
    inFlight_ = true;
    bool firstLoad = qevkit::LivePass::isFirstLoad(parts_.live.board());
    // Loading is shown only on first load or a forced pass; routine polls leave the shown state as
    // it is.
    if (firstLoad || passForce_) parts_.live.setLiveState(qevkit::LoadState::loading());
    // A forced pass drops the cached git facts so the scan reads them afresh.
    if (passForce_) git_->invalidate();

    const auto& config = parts_.configuration.config();
    qevkit::LiveMonitor monitor = readers_.monitor(config, parts_.home);
    // Extra watch roots are read from the configuration on every pass, so a change takes effect on
    // the next one.
    for (const auto& extra : config.extraWatchRoots()) monitor.extraRoots.push_back({extra.path, extra.surface});
    auto scanner = parts_.scanner;
    auto* git = git_.get();
    auto clock = parts_.clock;
    parts_.pool.run(
        this,
        [scanner, monitor = std::move(monitor), git, clock] {
            Scan scan;
            scan.report = scanner ? scanner() : qevkit::LiveScanDriver(monitor, *git, *clock).scan();
            scan.collisions = qevkit::CollisionEngine::detect(scan.report.sessions);
            return scan;
        },
        [this, firstLoad](Scan scan) {
            // `passForce_` still holds this pass's flag here, because a follow-up overwrites it
            // only in finishPass.
            bool force = passForce_;
            auto changes = parts_.live.applyScan(std::move(scan.report), std::move(scan.collisions), force, firstLoad);
            if (changes.stampRefresh) {
                parts_.activity.stampRefresh(parts_.clock->now());
                if (parts_.rebuildAlerts) parts_.rebuildAlerts();
            }
            // The handoff hook runs after every pass, forced or not, whether or not anything
            // changed.
            if (parts_.neighbours.considerAutoHandoff) parts_.neighbours.considerAutoHandoff("live-poll");
            finishPass();
        });
}

void LiveRefreshService::finishPass() {
    inFlight_ = false;
    // The callbacks are taken before any follow-up starts, so they belong to this pass alone.
    auto done = std::move(waiting_);
    waiting_.clear();
    if (again_) {
        again_ = false;
        passForce_ = againForce_;
        againForce_ = false;
        waiting_ = std::move(waitingNext_);
        waitingNext_.clear();
        // The follow-up starts before this pass's callbacks run, so a callback that calls
        // refreshLive sees `inFlight_` and folds in instead of starting a second pass.
        startPass();
    }
    for (auto& callback : done) callback();
    emit livePassFinished();
}

bool LiveRefreshService::startLivePolling() {
    if (polling_) return false;
    polling_ = true;
    refreshLive(false, [this] { scheduleNextPoll(); });
    return true;
}

void LiveRefreshService::scheduleNextPoll() {
    // The interval is re-derived from the configured seconds on each wait, so a changed setting
    // applies to the next gap.
    auto interval = qevkit::LivePass::pollInterval(parts_.configuration.config().livePollSeconds());
    std::weak_ptr<bool> alive = alive_;
    pollTimer_ = parts_.scheduler.postAfter(interval, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        pollTimer_.reset();
        refreshLive(false, [this] { scheduleNextPoll(); });
    });
}

}  // namespace vantorel
