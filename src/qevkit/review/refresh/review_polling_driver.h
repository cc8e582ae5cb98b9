#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/review/eventbus/qev_event_type.h"
#include "qevkit/review/records/finding_lifecycle.h"

namespace qevkit {

// When the reviews are refreshed without the user asking: once at the
// start, after every finding, posture or project event of the review bus,
// 0.75 seconds after the first of a burst of new record files (the rest of
// the burst is absorbed), and every 300 seconds when the bus delivered
// nothing in the period. Runs on the scheduler's thread; timers are the
// scheduler's, so tests drive it with a manual clock.
class ReviewPollingDriver {
public:
    static constexpr std::chrono::milliseconds fileSignalDelay{750};
    static constexpr std::chrono::milliseconds loopPeriod{300'000};

    struct Hooks {
        std::function<void()> refresh;                  // start one review refresh
        std::function<std::int64_t()> eventsProcessed;  // the bus's delivered-event count
        // A lifecycle transition whose two states parse.
        std::function<void(const std::string& findingId, FindingLifecycle from, FindingLifecycle to)> lifecycle;
    };

    ReviewPollingDriver(Scheduler& scheduler, Hooks hooks);
    ~ReviewPollingDriver();
    ReviewPollingDriver(const ReviewPollingDriver&) = delete;
    ReviewPollingDriver& operator=(const ReviewPollingDriver&) = delete;

    // One refresh now and the 300-second loop; a second start does nothing.
    // Returns whether this call started it.
    bool start();
    bool running() const { return running_; }
    bool fileSignalPending() const { return pendingSignal_.has_value(); }

    // The subscriber's part: what one bus event starts.
    void handle(const QevEventType& event);
    // A new record file: one refresh 0.75 s after the first signal while the
    // loop runs; nothing before it started.
    void fileSignal();

private:
    void loopPass();

    Scheduler& scheduler_;
    Hooks hooks_;
    std::shared_ptr<bool> alive_;
    bool running_ = false;
    std::int64_t baseline_ = 0;
    std::optional<Scheduler::TaskId> pendingSignal_;
    std::optional<Scheduler::TaskId> loopTimer_;
};

}  // namespace qevkit
