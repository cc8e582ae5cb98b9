#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qevkit {

// One thread of its own running jobs one after another in the order given.
// Going away, it finishes what was queued and then stops.
class RadarSerialQueue {
public:
    // `niceness` above 0 lowers the thread's priority (best effort).
    explicit RadarSerialQueue(int niceness = 0);
    ~RadarSerialQueue();
    RadarSerialQueue(const RadarSerialQueue&) = delete;
    RadarSerialQueue& operator=(const RadarSerialQueue&) = delete;

    void post(std::function<void()> job);

private:
    void run(int niceness);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qevkit
