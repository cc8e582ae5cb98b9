/*
 * Runs posted jobs in order on one worker thread started by the constructor; post appends under
 * the mutex and wakes the worker, and the destructor raises stopping_ and joins.
 */
#include "qevkit/radar/store/radar_serial_queue.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qevkit {

RadarSerialQueue::RadarSerialQueue(int niceness) : thread_([this, niceness] { run(niceness); }) {}

RadarSerialQueue::~RadarSerialQueue() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RadarSerialQueue::post(std::function<void()> job) {
    {
        std::lock_guard guard(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RadarSerialQueue::run(int niceness) {
    // On Linux a thread's niceness is its own.
    if (niceness > 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness);
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Returns only once stopping and the queue is empty, so jobs queued before destruction
            // still run.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs outside the lock so post can add jobs meanwhile.
        job();
    }
}

}  // namespace qevkit
