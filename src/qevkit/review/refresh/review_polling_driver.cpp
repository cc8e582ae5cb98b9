/*
 * Decides when the reviews are refreshed, with every timer on the scheduler. start() posts one
 * refresh and arms the periodic loop; loopPass() refreshes only when the bus delivered no events
 * since the previous pass, then re-arms itself; fileSignal() folds a burst of file signals into
 * one delayed refresh; handle() turns bus events into refreshes and lifecycle reports. Each
 * scheduled task holds a weak_ptr to alive_ and runs only while it locks and reads true, so a task
 * left queued after destruction does nothing.
 */
#include "qevkit/review/refresh/review_polling_driver.h"

namespace qevkit {

ReviewPollingDriver::ReviewPollingDriver(Scheduler& scheduler, Hooks hooks)
    : scheduler_(scheduler), hooks_(std::move(hooks)), alive_(std::make_shared<bool>(true)) {}

// The flag is cleared before the cancels, so even a task the scheduler can no longer cancel sees
// false and never touches this object.
ReviewPollingDriver::~ReviewPollingDriver() {
    *alive_ = false;
    if (pendingSignal_) scheduler_.cancel(*pendingSignal_);
    if (loopTimer_) scheduler_.cancel(*loopTimer_);
}

bool ReviewPollingDriver::start() {
    if (running_) return false;
    running_ = true;
    std::weak_ptr<bool> alive = alive_;
    scheduler_.post([this, alive] {
        if (auto a = alive.lock(); a && *a && hooks_.refresh) hooks_.refresh();
    });
    loopTimer_ = scheduler_.postAfter(loopPeriod, [this, alive] {
        if (auto a = alive.lock(); a && *a) loopPass();
    });
    return true;
}

// Example: baseline_ 5 and count 5 means a quiet period, so this pass refreshes; a count of 7
// skips the refresh and stores 7. Without an eventsProcessed hook the count stays 0, so every pass
// refreshes.
void ReviewPollingDriver::loopPass() {
    std::int64_t count = hooks_.eventsProcessed ? hooks_.eventsProcessed() : 0;
    // Events arrived: the bus's own refreshes already ran.
    if (count == baseline_ && hooks_.refresh) hooks_.refresh();
    baseline_ = count;
    std::weak_ptr<bool> alive = alive_;
    loopTimer_ = scheduler_.postAfter(loopPeriod, [this, alive] {
        if (auto a = alive.lock(); a && *a) loopPass();
    });
}

void ReviewPollingDriver::fileSignal() {
    // A pending timer absorbs every later signal of the burst. The task clears pendingSignal_
    // before refreshing, so the next signal after it fires arms a new delay.
    if (!running_ || pendingSignal_) return;
    std::weak_ptr<bool> alive = alive_;
    pendingSignal_ = scheduler_.postAfter(fileSignalDelay, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        pendingSignal_.reset();
        if (running_ && hooks_.refresh) hooks_.refresh();
    });
}

void ReviewPollingDriver::handle(const QevEventType& event) {
    // A completed scan never refreshes directly: only "fs:" scans go through the debounced
    // fileSignal(), and every other scan is ignored.
    if (const auto* scan = event.as<QevEventType::ScanCompleted>()) {
        if (scan->scanType.starts_with("fs:")) fileSignal();
        return;
    }
    // Every other event refreshes first; a lifecycle change is then reported only when both raw
    // states parse.
    if (hooks_.refresh) hooks_.refresh();
    if (const auto* change = event.as<QevEventType::FindingLifecycleChanged>()) {
        auto from = fromRawValue<FindingLifecycle>(change->from);
        auto to = fromRawValue<FindingLifecycle>(change->to);
        if (from && to && hooks_.lifecycle) hooks_.lifecycle(change->id, *from, *to);
    }
}

}  // namespace qevkit
