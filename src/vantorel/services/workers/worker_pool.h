#pragma once
#include <malloc.h>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vantorel {

// Where the hub's blocking work runs (scans, reads, git, the review worker):
// a few threads of its own, never the GUI thread. The result hops back
// queued to the GUI thread and is handed over only while the receiver
// still exists. The destructor waits for work under way.
class WorkerPool {
public:
    explicit WorkerPool(int maxThreads = 4) { pool_.setMaxThreadCount(maxThreads); }
    ~WorkerPool() { pool_.waitForDone(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // `work` runs on a pool thread and must touch no GUI-thread state;
    // `done(result)` runs on the GUI thread.
    template <class Work, class Done>
    void run(QObject* receiver, Work work, Done done) {
        using Result = std::invoke_result_t<Work&>;
        QPointer<QObject> guard(receiver);
        auto job = std::make_shared<Work>(std::move(work));
        auto then = std::make_shared<Done>(std::move(done));
        pool_.start([guard, job, then] {
            auto result = std::make_shared<Result>((*job)());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, then, result] {
                    if (guard) (*then)(std::move(*result));
                },
                Qt::QueuedConnection);
        });
    }

    // `work` runs on a pool thread with nothing handed back: what it finds
    // reaches the GUI thread by the hops it makes itself.
    void post(std::function<void()> work) { pool_.start(std::move(work)); }

    // Waits until the work queued and under way has run, or `budget` has
    // passed; whether it all ran.
    bool waitForDone(std::chrono::milliseconds budget) { return pool_.waitForDone(int(budget.count())); }

    // Lets go of `held` on a pool thread: when it was the last reference to a
    // long list, its elements are freed there, not on the GUI thread.
    template <class T>
    void release(std::shared_ptr<T> held) {
        if (held) pool_.start([held = std::move(held)]() mutable { held.reset(); });
    }

    // Hands the pages freed after a large rebuild back to the system: the
    // heaps of the pool's threads otherwise keep them resident. One trim at
    // a time; a call while one waits or runs is covered by it.
    void trimHeap() {
        if (trimQueued_.exchange(true)) return;
        pool_.start([this] {
            trimQueued_ = false;
            ::malloc_trim(0);
        });
    }

    void waitForDone() { pool_.waitForDone(); }

private:
    QThreadPool pool_;
    std::atomic<bool> trimQueued_{false};
};

}  // namespace vantorel
