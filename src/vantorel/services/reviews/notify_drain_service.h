#pragma once
#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/review/config/qev_config.h"
#include "vantorel/services/workers/coalescing_pass.h"

namespace vantorel {

class ActivityState;
class AlertsState;
class WorkerPool;
struct HubNeighbours;

// One drain of the review-notify queue, as the 2-second loop and every
// review refresh ask for it: the queue's files and the banners' answers are
// waited for on the worker pool, never on the GUI thread. Back on the GUI
// thread the handled-review keys start again past their cap and a drain
// that handled a drop stamps the last refresh. A drain asked for while one
// runs is folded into one more after it.
class NotifyDrainService : public QObject {
    Q_OBJECT
public:
    // Past this many handled-review keys the set starts again.
    static constexpr std::size_t alertedIdsCap = 800;

    struct Parts {
        AlertsState& alerts;
        ActivityState& activity;
        WorkerPool& pool;
        std::shared_ptr<const qevkit::Clock> clock;
        const HubNeighbours& neighbours;
    };
    explicit NotifyDrainService(Parts parts, QObject* parent = nullptr);

    // `done` runs on the GUI thread once a drain that started after this
    // call has finished.
    void drain(bool post, const qevkit::QevConfig& config, std::function<void()> done = {});
    bool inFlight() const { return pass_.underWay(); }

private:
    void start();
    void finish(int handled);

    Parts parts_;
    // What the next drain takes: the latest ask's.
    bool post_ = false;
    qevkit::QevConfig config_;
    CoalescingPass<> pass_{[this] { start(); }};
};

}  // namespace vantorel
