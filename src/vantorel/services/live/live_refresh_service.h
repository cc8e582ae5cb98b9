#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/live/collisions/collision_engine.h"
#include "qevkit/live/readers/live_scan_report.h"
#include "vantorel/services/live/live_scan_readers.h"

namespace qevkit {
class GitWorkspaceCache;
class ProcessRunning;
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class ConfigurationState;
class LiveState;
class WorkerPool;
struct HubNeighbours;

// Keeps the live picture current: one pass scans the agents' session
// stores on the worker pool, publishes what changed and asks for the alert
// rows to be rebuilt; the loop repeats it `livePollSeconds` after each pass
// ends (never sooner than 2 seconds). A pass asked for while one runs is
// folded into one more pass after it, never stacked.
class LiveRefreshService : public QObject {
    Q_OBJECT
public:
    // Replaces the live monitor (tests); runs on a worker thread.
    using Scanner = std::function<qevkit::LiveScanReport()>;

    struct Parts {
        LiveState& live;
        ActivityState& activity;
        ConfigurationState& configuration;
        WorkerPool& pool;
        qevkit::Scheduler& scheduler;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<const qevkit::ProcessRunning> runner;
        const HubNeighbours& neighbours;
        std::string home;
        Scanner scanner;  // optional
        std::function<void()> rebuildAlerts;
    };

    explicit LiveRefreshService(Parts parts, QObject* parent = nullptr);
    ~LiveRefreshService() override;

    // One pass; `done` runs on the GUI thread once a pass that started after
    // this call has published.
    void refreshLive(bool force, std::function<void()> done = {});
    // Starts the loop unless it runs; whether this call started it.
    bool startLivePolling();
    bool polling() const { return polling_; }
    bool passInFlight() const { return inFlight_; }

    qevkit::GitWorkspaceCache& gitCache() { return *git_; }

signals:
    void livePassFinished();

private:
    struct Scan {
        qevkit::LiveScanReport report;
        std::vector<qevkit::Collision> collisions;
    };
    void startPass();
    void finishPass();
    void scheduleNextPoll();

    Parts parts_;
    std::unique_ptr<qevkit::GitWorkspaceCache> git_;
    LiveScanReaders readers_;
    bool inFlight_ = false;
    bool again_ = false;
    bool passForce_ = false;
    bool againForce_ = false;
    std::vector<std::function<void()>> waiting_;      // for the pass under way
    std::vector<std::function<void()>> waitingNext_;  // for the folded pass
    bool polling_ = false;
    std::optional<qevkit::Scheduler::TaskId> pollTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantorel
