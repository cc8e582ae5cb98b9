#pragma once
#include <QObject>

#include <memory>
#include <string>

#include "appupdate/updater/controller/live_updater.h"
#include "qevkit/foundation/core/app_paths.h"
#include "qevkit/foundation/process/process_runner.h"
#include "qevkit/signals/pipeline/signals_switch.h"
#include "vantorel/services/workers/worker_pool.h"

namespace qevkit {
class Defaults;
}

namespace vantorel {

// The running application's updater: this build's channel (none by default,
// so no request is made), checks on a thread of their own, the due test on
// the GUI thread's scheduler, and the staged update installed when the
// application quits. The relaunch helper is the one child it starts, through
// a runner allowed /bin/sh alone.
class AppUpdateService : public QObject {
    Q_OBJECT
public:
    AppUpdateService(const qevkit::AppPaths& paths, qevkit::Defaults& defaults, const qevkit::Clock& clock,
                     qevkit::Scheduler& scheduler, const std::string& executable, QObject* parent = nullptr);
    ~AppUpdateService() override;
    appupdate::AppUpdater& updater() { return *live_->updater; }
    void start();

private:
    WorkerPool checks_{1};
    qevkit::ProcessRunner relauncher_;
    std::unique_ptr<appupdate::LiveUpdater> live_;
};

// Usage signals for this application: one hub over the signals folder, the
// region of ICU's default locale, and the daily step every six hours on the
// scheduler, sending through the build's endpoint (none by default: nothing
// leaves the machine). Nothing is gathered or sent without a yes.
class UsageSignalsService : public QObject {
    Q_OBJECT
public:
    UsageSignalsService(const qevkit::AppPaths& paths, const qevkit::Clock& clock, qevkit::Scheduler& scheduler,
                        QObject* parent = nullptr);
    ~UsageSignalsService() override;
    qevkit::SignalsSwitchModel& model() { return hub_->shared(qevkit::SignalProduct::vl); }
    WorkerPool& workers() { return steps_; }
    bool reachesService() const { return transport_->reachesService(); }
    void startDaily();

private:
    WorkerPool steps_{1};
    std::unique_ptr<qevkit::SignalsTransport> transport_;
    std::unique_ptr<qevkit::SignalsHub> hub_;
};

}  // namespace vantorel
