/*
 * Runs posted tasks on this QObject's thread through queued Qt calls, handing out ids that allow
 * cancelling. reserve adds each id to the live set under the mutex, and runIfLive removes it just
 * before running, so a task runs at most once and a cancelled one not at all.
 */
#include "vantorel/services/scheduling/qt_scheduler.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace vantorel {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    std::lock_guard lock(mutex_);
    live_.clear();
}

qevkit::Scheduler::TaskId QtScheduler::reserve() {
    std::lock_guard lock(mutex_);
    TaskId id = next_++;
    live_.insert(id);
    return id;
}

void QtScheduler::runIfLive(TaskId id, const Task& task) {
    {
        std::lock_guard lock(mutex_);
        // Erasing under the lock settles a race with cancel. The task runs outside the lock, so it
        // can post or cancel without deadlocking on the mutex.
        if (live_.erase(id) == 0) return;
    }
    task();
}

qevkit::Scheduler::TaskId QtScheduler::post(Task task) {
    TaskId id = reserve();
    QMetaObject::invokeMethod(
        this, [this, id, task = std::move(task)] { runIfLive(id, task); }, Qt::QueuedConnection);
    return id;
}

qevkit::Scheduler::TaskId QtScheduler::postAfter(std::chrono::milliseconds delay, Task task) {
    TaskId id = reserve();
    // The timer must start on this object's thread, whoever posts.
    QMetaObject::invokeMethod(
        this,
        [this, id, delay, task = std::move(task)] {
            // The timer uses this object as its context, so a timer still pending when the
            // scheduler is destroyed never calls the task.
            QTimer::singleShot(delay, Qt::PreciseTimer, this, [this, id, task] { runIfLive(id, task); });
        },
        Qt::QueuedConnection);
    return id;
}

void QtScheduler::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    live_.erase(id);
}

}  // namespace vantorel
