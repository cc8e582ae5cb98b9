#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "qevkit/foundation/core/clock.h"

namespace qevkit {

// Main-thread work of the kits (timers, hops) goes through this interface:
// the application backs it with its event loop, tests with ManualScheduler.
class Scheduler {
public:
    using TaskId = std::uint64_t;
    using Task = std::function<void()>;
    virtual ~Scheduler() = default;
    virtual TaskId post(Task task) = 0;
    virtual TaskId postAfter(std::chrono::milliseconds delay, Task task) = 0;
    virtual void cancel(TaskId id) = 0;
};

// Runs tasks when the test advances its clock; nothing runs by itself.
// Tasks may be posted from any thread; they run on the thread that calls
// runDue() or advance().
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(std::shared_ptr<ManualClock> clock);
    TaskId post(Task task) override;
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override;
    void cancel(TaskId id) override;

    // Runs every task due at the clock's current time, in due order.
    std::size_t runDue();
    // Moves the clock forward step by step, running tasks as they fall due.
    std::size_t advance(std::chrono::milliseconds by);
    std::size_t pending() const;
    ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<ManualClock> clock_;
    mutable std::mutex mutex_;
    TaskId next_ = 1;
    std::multimap<std::pair<TimePoint, TaskId>, Task> queue_;
};

}  // namespace qevkit
