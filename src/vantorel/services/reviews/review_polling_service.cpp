/*
 * Builds the review event bus and the polling driver and joins them: a Subscriber forwards each
 * bus event to the driver. The driver's hooks call the refresh callback, read the bus's
 * processed-event count and record lifecycle changes with the bus's posture score. startQevPolling
 * subscribes, watches the findings folders that exist, starts the driver and then begins a
 * notify-drain loop that schedules itself again. A shared alive flag, cleared by the destructor,
 * makes late callbacks do nothing.
 */
#include "vantorel/services/reviews/review_polling_service.h"

#include <sys/stat.h>

#include "qevkit/foundation/files/folder_watching.h"
#include "qevkit/review/eventbus/qev_event_bus.h"
#include "qevkit/review/eventbus/qev_event_subscriber.h"
#include "qevkit/review/hygiene/qev_operational_hygiene.h"
#include "qevkit/review/refresh/review_polling_driver.h"
#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/reviews/notify_drain_service.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"
#include "vantorel/state/configuration/configuration_state.h"

namespace vantorel {

// Hands every bus event to the driver, whatever its lane; it holds only a reference to the driver.
class ReviewPollingService::Subscriber final : public qevkit::QevEventSubscriber {
public:
    explicit Subscriber(qevkit::ReviewPollingDriver& driver) : driver_(driver) {}
    std::string subscriberId() const override { return "AppState"; }
    void handleQevEvent(const qevkit::QevEventType& event, qevkit::QevEventLane) override { driver_.handle(event); }

private:
    qevkit::ReviewPollingDriver& driver_;
};

ReviewPollingService::ReviewPollingService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
    // The folder-watching object is moved into the bus, so parts_.folderWatching is empty
    // afterwards.
    bus_ = std::make_unique<qevkit::QevEventBus>(parts_.scheduler, *parts_.clock, std::move(parts_.folderWatching),
                                                 qevkit::QevOperationalHygiene::eventBusHook(parts_.clock));
    qevkit::ReviewPollingDriver::Hooks hooks;
    // Without a refreshQev callback, the driver's refresh does nothing.
    hooks.refresh = [this] {
        if (parts_.refreshQev) parts_.refreshQev();
    };
    hooks.eventsProcessed = [this] { return bus_->eventsProcessed(); };
    hooks.lifecycle = [this](const std::string& id, qevkit::FindingLifecycle from, qevkit::FindingLifecycle to) {
        if (parts_.neighbours.recordLifecycle) parts_.neighbours.recordLifecycle(id, from, to, bus_->postureScore());
    };
    driver_ = std::make_unique<qevkit::ReviewPollingDriver>(parts_.scheduler, std::move(hooks));
    subscriber_ = std::make_shared<Subscriber>(*driver_);
}

ReviewPollingService::~ReviewPollingService() {
    *alive_ = false;
    if (drainTimer_) parts_.scheduler.cancel(*drainTimer_);
    // The bus stops its watchers before the driver it delivers to goes.
    bus_.reset();
}

bool ReviewPollingService::polling() const { return driver_->running(); }

void ReviewPollingService::startQevPolling() {
    // Returns early while the driver runs, so a repeat call neither subscribes again nor starts a
    // second loop.
    if (driver_->running()) return;
    wireQevEventBus();
    driver_->start();
    startQevNotifyDrain();
}

void ReviewPollingService::wireQevEventBus() {
    bus_->subscribe(subscriber_);
    for (const auto& root : parts_.configuration.qevConfig().watchRoots) {
        std::string findings = root + "/.qev/findings";
        struct stat st {};
        // Only roots whose .qev/findings path exists as a directory are watched; a missing path or
        // a plain file is skipped without error.
        if (::stat(findings.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) bus_->startWatching(findings);
    }
}

void ReviewPollingService::startQevNotifyDrain() {
    if (drainRunning_) return;
    drainRunning_ = true;
    drainPass();
}

void ReviewPollingService::drainPass() {
    const auto& config = parts_.configuration.qevConfig();
    bool post = parts_.neighbours.bannerDeliveryAllowed && parts_.neighbours.bannerDeliveryAllowed(config);
    // The next pass is timed from the end of this one, so a slow
    // notification server never piles drains up.
    std::weak_ptr<bool> alive = alive_;
    drainQevNotifyQueue(post, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        drainTimer_ = parts_.scheduler.postAfter(notifyDrainPeriod, [this, alive] {
            if (auto a = alive.lock(); a && *a) drainPass();
        });
    });
}

void ReviewPollingService::drainQevNotifyQueue(bool post, std::function<void()> done) {
    parts_.notifyDrain.drain(post, parts_.configuration.qevConfig(), std::move(done));
}

}  // namespace vantorel
