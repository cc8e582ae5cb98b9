#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"

namespace qevkit {
class FolderWatching;
class QevEventBus;
class ReviewPollingDriver;
}  // namespace qevkit

namespace vantorel {

class ActivityState;
class AlertsState;
class ConfigurationState;
struct HubNeighbours;
class NotifyDrainService;

// Keeps the reviews current without the user asking: the review event bus
// (on the scheduler, with operational hygiene handed to it) watches the
// findings folder of every watch root that has one, its events start
// refreshes (file signals folded into one 0.75 s later), a 300-second loop
// refreshes when the bus was silent, and the notify drain runs every 2 s.
class ReviewPollingService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds notifyDrainPeriod{2000};

    struct Parts {
        ConfigurationState& configuration;
        AlertsState& alerts;
        ActivityState& activity;
        NotifyDrainService& notifyDrain;
        qevkit::Scheduler& scheduler;
        std::shared_ptr<const qevkit::Clock> clock;
        std::unique_ptr<qevkit::FolderWatching> folderWatching;
        const HubNeighbours& neighbours;
        std::function<void()> refreshQev;
    };

    explicit ReviewPollingService(Parts parts, QObject* parent = nullptr);
    ~ReviewPollingService() override;

    qevkit::QevEventBus& qevEventBus() { return *bus_; }
    qevkit::ReviewPollingDriver& driver() { return *driver_; }

    // Wiring, one refresh now, the 300-second loop and the notify drain; once.
    void startQevPolling();
    bool polling() const;
    void wireQevEventBus();
    void startQevNotifyDrain();
    bool notifyDrainRunning() const { return drainRunning_; }
    // One drain on the worker pool; `done` on the GUI thread after it.
    void drainQevNotifyQueue(bool post, std::function<void()> done = {});

private:
    class Subscriber;
    void drainPass();

    Parts parts_;
    std::unique_ptr<qevkit::QevEventBus> bus_;
    std::unique_ptr<qevkit::ReviewPollingDriver> driver_;
    std::shared_ptr<Subscriber> subscriber_;
    bool drainRunning_ = false;
    std::optional<qevkit::Scheduler::TaskId> drainTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantorel
