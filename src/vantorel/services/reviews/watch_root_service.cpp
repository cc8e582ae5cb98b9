/*
 * Edits the configured watch roots and mirrors them to the shared watch list. Each edit runs a
 * WatchRootEdits or SharedWatchListSync function on the current roots and home, writes the result
 * back through assignRoots, and saves the configuration. The constructor hooks the configuration's
 * watch-root changes. Once startPublishingSharedWatchList has succeeded, later changes are
 * published together with the roots as they were before.
 */
#include "vantorel/services/reviews/watch_root_service.h"

#include "qevkit/foundation/core/log.h"
#include "qevkit/review/config/qev_config_service.h"
#include "qevkit/review/watchroots/shared_watch_list_sync.h"
#include "qevkit/review/watchroots/watch_root_edits.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

WatchRootService::WatchRootService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    parts_.configuration.setWatchRootsHook([this](const std::vector<std::string>& previous) {
        // Until publishing_ is set the hook does nothing, so the shared file is not written.
        if (publishing_) publishSharedWatchList(previous);
    });
}

void WatchRootService::assignRoots(std::vector<std::string> roots) {
    // Copies the whole config and replaces only the roots, so other settings are kept. Saving is
    // left to each caller.
    auto config = parts_.configuration.qevConfig();
    config.watchRoots = std::move(roots);
    parts_.configuration.setQevConfig(std::move(config));
}

void WatchRootService::removeAgentWorktreesOnLoad() {
    auto split =
        qevkit::WatchRootEdits::withoutAgentWorktrees(parts_.configuration.qevConfig().watchRoots, parts_.home);
    // Nothing removed means no save and no log line.
    if (split.removed.empty()) return;
    assignRoots(split.kept);
    parts_.configService.saveConfig(parts_.configuration.qevConfig());
    std::string list;
    // Joins the removed roots with commas; roots a and b give "a, b".
    for (const auto& root : split.removed) list += (list.empty() ? "" : ", ") + root;
    qevkit::Log::application("state").info("removed " + std::to_string(split.removed.size()) +
                                           " agent worktree(s) from the watch list: " + list);
    // The vector is moved only after the log line has used it.
    parts_.configuration.setWatchRootsRemovedOnLoad(std::move(split.removed));
}

std::vector<std::string> WatchRootService::suggestedQevWatchRoots() const {
    // Without a live-roots source, the suggestion starts from an empty list.
    std::vector<std::string> gitRoots = parts_.liveGitRoots ? parts_.liveGitRoots() : std::vector<std::string>{};
    return qevkit::WatchRootEdits::suggested(gitRoots, parts_.configuration.qevConfig().watchRoots, parts_.home);
}

void WatchRootService::absorbLiveQevRoots() {
    auto roots = qevkit::WatchRootEdits::absorbing(parts_.configuration.qevConfig().watchRoots,
                                                   suggestedQevWatchRoots(), parts_.home);
    // A nullopt result leaves both the roots and the saved config untouched.
    if (!roots) return;
    assignRoots(std::move(*roots));
    parts_.configService.saveConfig(parts_.configuration.qevConfig());
}

void WatchRootService::addQevWatchRoot(const std::string& path) {
    auto roots = qevkit::WatchRootEdits::adding(parts_.configuration.qevConfig().watchRoots, path, parts_.home);
    // Only an accepted addition is saved and triggers a refresh.
    if (!roots) return;
    assignRoots(std::move(*roots));
    parts_.configService.saveConfig(parts_.configuration.qevConfig());
    if (parts_.refreshQev) parts_.refreshQev();
}

void WatchRootService::startPublishingSharedWatchList() {
    // A second start does nothing.
    if (publishing_) return;
    auto start = qevkit::SharedWatchListSync::start(parts_.sharedWatchList.read(),
                                                    parts_.configuration.qevConfig().watchRoots, parts_.home);
    // A refused start records the error and leaves publishing off, so the hook keeps ignoring
    // changes.
    if (start.refused) {
        parts_.configuration.setSharedWatchListError(start.error);
        return;
    }
    // Adopted roots are saved only when they differ. This happens before publishing_ is set, so
    // the hook does not publish this change.
    if (start.adoptedRoots && *start.adoptedRoots != parts_.configuration.qevConfig().watchRoots) {
        assignRoots(*start.adoptedRoots);
        parts_.configService.saveConfig(parts_.configuration.qevConfig());
    }
    publishing_ = true;
    // The first publish passes the current roots as the previous ones.
    publishSharedWatchList(parts_.configuration.qevConfig().watchRoots);
}

void WatchRootService::publishSharedWatchList(const std::vector<std::string>& previous) {
    const auto& current = parts_.configuration.qevConfig().watchRoots;
    // The shared file is read again at every publish, and the list is computed from its contents,
    // the current roots and the previous ones.
    auto list =
        qevkit::SharedWatchListSync::listToPublish(parts_.sharedWatchList.read(), current, previous, parts_.home);
    auto written = parts_.sharedWatchList.save(list);
    // Success clears any earlier error. A failed save only records the error text and leaves the
    // roots as they are.
    if (written) {
        parts_.configuration.setSharedWatchListError(std::nullopt);
    } else {
        parts_.configuration.setSharedWatchListError(qevkit::SharedWatchListSync::errorText(written.error()));
    }
}

}  // namespace vantorel
