/*
 * Refreshes the project overview on the worker pool: each run discovers projects under the watch
 * roots and counts the records waiting, and only the newest run's snapshot reaches the state and
 * emits refreshed. Each run gets its own shared atomic flag, and starting another clears the
 * previous run's flag.
 */
#include "vantorel/services/overview/overview_refresh_service.h"

#include "qevkit/overview/rows/project_overview.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/overview/overview_state.h"

namespace vantorel {

OverviewRefreshService::OverviewRefreshService(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)) {
    // Missing parts default to live discovery; the records-waiting default captures home by value,
    // so it never reads parts_ later.
    if (!parts_.discover)
        parts_.discover = [](const std::string& home, const std::vector<std::string>& roots) {
            return qevkit::ProjectDiscovery::live().discoverWithReport(home, roots);
        };
    if (!parts_.recordsWaiting)
        parts_.recordsWaiting = [home = parts_.home](const std::vector<qevkit::DiscoveredProject>& projects) {
            return qevkit::ProjectOverview::recordsWaiting(projects, qevkit::ProjectDiscovery::live(), home);
        };
}

void OverviewRefreshService::refreshIfRootsChanged(const std::vector<std::string>& watchRoots) {
    // Roots equal to the last requested run's return without refreshing, even while that run is
    // still going.
    if (lastRoots_ && *lastRoots_ == watchRoots) return;
    refresh(watchRoots);
}

void OverviewRefreshService::refresh(const std::vector<std::string>& watchRoots) {
    if (current_) current_->store(false);
    auto current = std::make_shared<std::atomic<bool>>(true);
    current_ = current;
    lastRoots_ = watchRoots;
    ++started_;
    ++running_;
    auto discover = parts_.discover;
    auto waiting = parts_.recordsWaiting;
    parts_.pool.run(
        this,
        [current, discover, waiting, home = parts_.home, watchRoots]() -> std::optional<qevkit::OverviewSnapshot> {
            // The flag is checked before and after discovery, the slow step, so a superseded run
            // stops early; an empty result tells the finishing step to skip.
            if (!current->load()) return std::nullopt;
            qevkit::DiscoveryResult found = discover(home, watchRoots);
            if (!current->load()) return std::nullopt;
            qevkit::OverviewSnapshot snapshot;
            snapshot.recordsWaiting = waiting(found.projects);
            snapshot.discovered = std::move(found.projects);
            snapshot.missingWatched = std::move(found.missingWatchedRoots);
            snapshot.unreadableWatched = std::move(found.unreadableWatchedRoots);
            snapshot.discoveryRan = true;
            return snapshot;
        },
        [this, current](std::optional<qevkit::OverviewSnapshot> snapshot) {
            // running_ counts down for every run, superseded or not, while started_ only grows.
            --running_;
            // A superseded run's result never overwrites a newer one.
            if (!snapshot || !current->load()) return;
            parts_.state.setSnapshot(std::move(*snapshot));
            emit refreshed();
        });
}

}  // namespace vantorel
