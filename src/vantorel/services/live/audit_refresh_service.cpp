/*
 * Gathers git audit data for the folders of the live sessions on the worker pool, then publishes
 * the repos, the load state and the refresh stamp on the GUI thread. The worker lambda copies the
 * scanner, runner, clock and home, but reaches the git cache through a raw pointer into `parts_`.
 * For that reason the destructor waits for the pool before the members go.
 */
#include "vantorel/services/live/audit_refresh_service.h"

#include <algorithm>

#include "qevkit/live/audit/audit_service.h"
#include "qevkit/live/git/git_workspace_cache.h"
#include "qevkit/live/readers/live_monitor.h"
#include "qevkit/live/readers/live_transcript_reader.h"
#include "qevkit/live/scan/live_scan_driver.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/configuration/configuration_state.h"
#include "vantorel/state/live/live_state.h"

namespace vantorel {

AuditRefreshService::AuditRefreshService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

AuditRefreshService::~AuditRefreshService() { parts_.pool.waitForDone(); }

void AuditRefreshService::refreshAudit(std::function<void()> done) {
    // Loading is shown at once. Nothing drops an earlier refresh's result, so whichever refresh
    // finishes last stays published.
    parts_.live.setAuditState(qevkit::LoadState::loading());
    std::vector<std::string> cwds;
    for (const auto& session : parts_.live.liveSessions()) cwds.push_back(session.cwd);

    qevkit::LiveMonitor monitor = readers_.monitor(parts_.configuration.config(), parts_.home);
    // The one-off scan looks back at least 240 minutes, even when the user's window is shorter.
    monitor.activeWindowMinutes = std::max(monitor.activeWindowMinutes, 240.0);
    auto scanner = parts_.scanner;
    auto runner = parts_.runner;
    auto clock = parts_.clock;
    // The cache is borrowed, not owned, which ties this service's lifetime to the pool's work.
    auto* git = &parts_.git;
    std::string home = parts_.home;
    parts_.pool.run(
        this,
        [cwds, monitor = std::move(monitor), scanner, runner, clock, git, home]() mutable {
            // With no live sessions known, a fresh scan supplies the folders instead.
            if (cwds.empty()) {
                // Its sessions are only a list of folders here; nothing is published.
                auto report = scanner ? scanner() : qevkit::LiveScanDriver(monitor, *git, *clock).scan();
                for (const auto& session : report.sessions) cwds.push_back(session.cwd);
            }
            return qevkit::AuditService(*runner, *git, home).gather(cwds);
        },
        [this, done = std::move(done)](std::vector<qevkit::AuditRepo> repos) {
            parts_.live.setAuditRepos(std::move(repos));
            parts_.live.setAuditState(qevkit::LoadState::ready());
            // The clock is read on the GUI thread when the result is published, not when the work
            // started.
            parts_.activity.stampRefresh(parts_.clock->now());
            if (parts_.rebuildAlerts) parts_.rebuildAlerts();
            if (done) done();
        });
}

}  // namespace vantorel
