#include "vantorel/services/reviews/notify_drain_service.h"

#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"

namespace vantorel {

NotifyDrainService::NotifyDrainService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void NotifyDrainService::drain(bool post, const qevkit::QevConfig& config, std::function<void()> done) {
    if (inFlight_) {
        again_ = true;
        againPost_ = post;
        againConfig_ = config;
        if (done) waitingNext_.push_back(std::move(done));
        return;
    }
    if (done) waiting_.push_back(std::move(done));
    start(post, config);
}

void NotifyDrainService::start(bool post, qevkit::QevConfig config) {
    const auto& hook = parts_.neighbours.drainReviewNotifyQueue;
    if (!hook) {
        finish(0);
        return;
    }
    inFlight_ = true;
    parts_.pool.run(
        this, [hook, post, config = std::move(config)] { return hook(post, config); },
        [this](int handled) { finish(handled); });
}

void NotifyDrainService::finish(int handled) {
    inFlight_ = false;
    auto& alerted = parts_.alerts.qevAlertedIds();
    if (alerted.size() > alertedIdsCap) alerted.clear();
    if (handled >= 1) parts_.activity.stampRefresh(parts_.clock->now());
    auto done = std::move(waiting_);
    waiting_.clear();
    if (again_) {
        again_ = false;
        waiting_ = std::move(waitingNext_);
        waitingNext_.clear();
        start(againPost_, againConfig_);
    }
    for (auto& callback : done) callback();
}

}  // namespace vantorel
