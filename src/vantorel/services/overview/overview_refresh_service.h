#pragma once
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "qevkit/foundation/discovery/project_discovery.h"
#include "qevkit/overview/rows/overview_snapshot.h"

namespace vantorel {

class OverviewState;
class WorkerPool;

// Keeps the overview's snapshot: discovery and the listing of the review
// stores run on the worker pool, and the snapshot is replaced whole on the
// GUI thread. A newer refresh supersedes an older one: the older skips
// what it has not started and its result is dropped, so the snapshot always
// ends with the newest watch roots.
class OverviewRefreshService : public QObject {
    Q_OBJECT
public:
    struct Parts {
        OverviewState& state;
        WorkerPool& pool;
        std::string home;
        // Both run on a pool thread; the real file system's by default.
        std::function<qevkit::DiscoveryResult(const std::string& home, const std::vector<std::string>& roots)> discover;
        std::function<std::set<std::string>(const std::vector<qevkit::DiscoveredProject>&)> recordsWaiting;
    };
    explicit OverviewRefreshService(Parts parts, QObject* parent = nullptr);

    // A discovery over these watch roots, now.
    void refresh(const std::vector<std::string>& watchRoots);
    // The same only when the roots differ from the last refresh's: other
    // changes of the review configuration start none.
    void refreshIfRootsChanged(const std::vector<std::string>& watchRoots);

    int started() const { return started_; }
    bool running() const { return running_ > 0; }

signals:
    void refreshed();

private:
    Parts parts_;
    std::optional<std::vector<std::string>> lastRoots_;
    std::shared_ptr<std::atomic<bool>> current_;
    int started_ = 0;
    int running_ = 0;
};

}  // namespace vantorel
