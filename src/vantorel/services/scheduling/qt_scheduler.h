#pragma once
#include <QObject>
#include <mutex>
#include <unordered_set>

#include "qevkit/foundation/core/scheduler.h"

namespace vantorel {

// The kit's Scheduler on Qt's event loop: tasks run on the thread this
// object lives on (the GUI thread), in posting order; posts are accepted
// from any thread. A cancelled task does not run; tasks still queued when
// the scheduler is destroyed are dropped.
class QtScheduler final : public QObject, public qevkit::Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    TaskId post(Task task) override;
    TaskId postAfter(std::chrono::milliseconds delay, Task task) override;
    void cancel(TaskId id) override;

private:
    TaskId reserve();
    // Runs the task when its id is still live, forgetting the id.
    void runIfLive(TaskId id, const Task& task);

    std::mutex mutex_;
    TaskId next_ = 1;
    std::unordered_set<TaskId> live_;
};

}  // namespace vantorel
