/*
 * Drains the review-notify queue through a coalescing pass. drain() records the latest post flag
 * and config, start() runs the neighbours' hook on the worker pool, and finish() closes the pass
 * on the GUI thread.
 */
#include "vantorel/services/reviews/notify_drain_service.h"

#include <memory>
#include <set>
#include <string>

#include "vantorel/services/neighbours/hub_neighbours.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/activity/activity_state.h"
#include "vantorel/state/alerts/alerts_state.h"

namespace vantorel {

NotifyDrainService::NotifyDrainService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void NotifyDrainService::drain(bool post, const qevkit::QevConfig& config, std::function<void()> done) {
    post_ = post;
    config_ = config;
    pass_.request(std::move(done));
}

void NotifyDrainService::start() {
    const auto& hook = parts_.neighbours.drainReviewNotifyQueue;
    // With no hook installed, the pass still closes, as a drain that handled nothing.
    if (!hook) {
        finish(0);
        return;
    }
    parts_.pool.run(
        this, [hook, post = post_, config = config_] { return hook(post, config); },
        [this](int handled) { finish(handled); });
}

void NotifyDrainService::finish(int handled) {
    auto& alerted = parts_.alerts.qevAlertedIds();
    // At 801 keys the set is swapped for an empty one and the old set is freed on the pool; at
    // exactly 800 it is kept.
    if (alerted.size() > alertedIdsCap) {
        // Emptied at once; its strings are freed on the pool.
        auto old = std::make_shared<std::set<std::string>>();
        old->swap(alerted);
        parts_.pool.release(std::move(old));
    }
    if (handled >= 1) parts_.activity.stampRefresh(parts_.clock->now());
    pass_.finished();
}

}  // namespace vantorel
