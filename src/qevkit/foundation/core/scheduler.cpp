/*
 * A test scheduler that keeps tasks in a multimap keyed by due time and then id, so tasks due at
 * the same time run in posting order. One mutex guards the queue and the id counter. It is
 * released before each task runs, so a task may post or cancel work. The clock is shared with the
 * test and moves only when advance or the caller sets it.
 */
#include "qevkit/foundation/core/scheduler.h"

#include <vector>

namespace qevkit {

ManualScheduler::ManualScheduler(std::shared_ptr<ManualClock> clock) : clock_(std::move(clock)) {}

Scheduler::TaskId ManualScheduler::post(Task task) { return postAfter(std::chrono::milliseconds{0}, std::move(task)); }

Scheduler::TaskId ManualScheduler::postAfter(std::chrono::milliseconds delay, Task task) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and are never reused.
    const TaskId id = next_++;
    queue_.emplace(std::make_pair(clock_->now() + delay, id), std::move(task));
    return id;
}

void ManualScheduler::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    // A linear search, because the map is ordered by due time, not by id. An unknown or
    // already-run id is ignored.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->first.second == id) {
            queue_.erase(it);
            return;
        }
    }
}

std::size_t ManualScheduler::runDue() {
    std::size_t ran = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            // The queue is re-checked on every pass, so a task posted for now by a running task
            // runs in the same call.
            if (queue_.empty() || queue_.begin()->first.first > clock_->now()) return ran;
            // Moved out and erased before running, so the task cannot be found and cancelled while
            // it runs.
            task = std::move(queue_.begin()->second);
            queue_.erase(queue_.begin());
        }
        task();
        ++ran;
    }
}

std::size_t ManualScheduler::advance(std::chrono::milliseconds by) {
    const TimePoint end = clock_->now() + by;
    std::size_t ran = runDue();
    for (;;) {
        TimePoint next;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.begin()->first.first > end) break;
            next = queue_.begin()->first.first;
        }
        // The clock steps to each due time in turn, so each task sees the time it fell due.
        // Advancing 10 ms with tasks due at 3 and 7 sets the clock to 3, then 7, then 10.
        if (next > clock_->now()) clock_->set(next);
        ran += runDue();
    }
    // The final run picks up tasks due exactly at the end, including ones posted while stepping.
    clock_->set(end);
    return ran + runDue();
}

std::size_t ManualScheduler::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace qevkit
