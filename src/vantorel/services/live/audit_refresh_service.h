#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "qevkit/foundation/core/clock.h"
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

// The git audit of the repositories the agents work in: their folders are
// the live sessions' (or, when none are known, those of a one-off scan with
// a four-hour window), the git work runs on the worker pool, and the result
// is published with the audit's load state. Overlapping refreshes each run
// to their end; the last to end wins.
class AuditRefreshService : public QObject {
    Q_OBJECT
public:
    using Scanner = std::function<qevkit::LiveScanReport()>;

    struct Parts {
        LiveState& live;
        ActivityState& activity;
        ConfigurationState& configuration;
        WorkerPool& pool;
        std::shared_ptr<const qevkit::Clock> clock;
        std::shared_ptr<const qevkit::ProcessRunning> runner;
        qevkit::GitWorkspaceCache& git;
        std::string home;
        Scanner scanner;  // optional: replaces the one-off scan
        std::function<void()> rebuildAlerts;
    };

    explicit AuditRefreshService(Parts parts, QObject* parent = nullptr);
    ~AuditRefreshService() override;

    void refreshAudit(std::function<void()> done = {});

private:
    Parts parts_;
    LiveScanReaders readers_;
};

}  // namespace vantorel
