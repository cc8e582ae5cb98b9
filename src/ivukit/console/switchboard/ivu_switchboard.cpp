#include "ivukit/console/switchboard/ivu_switchboard.h"

#include <atomic>

namespace ivukit {

// One target's queue; it ends when it is closed and empty.
struct IvuSwitchboard::Stream {
    std::shared_ptr<IvuHostTarget> target;
    std::mutex mutex;
    std::deque<IvuHostEvent> waiting;
    bool delivering = false;  // a call is under way or posted
};

// The consumer's next step; the scheduler is held weakly by its own queue.
qevkit::Scheduler::Task IvuSwitchboard::next(const std::shared_ptr<qevkit::Scheduler>& scheduler,
                                             std::shared_ptr<Stream> stream) {
    std::weak_ptr<qevkit::Scheduler> weak = scheduler;
    return [weak, stream = std::move(stream)] {
        if (auto s = weak.lock()) pump(s, stream);
    };
}

IvuSwitchboard::IvuSwitchboard(std::shared_ptr<qevkit::Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}

IvuSwitchboard::~IvuSwitchboard() = default;

void IvuSwitchboard::install(std::shared_ptr<IvuHostTarget> target) {
    auto stream = target ? std::make_shared<Stream>() : nullptr;
    if (stream) stream->target = std::move(target);
    std::shared_ptr<Stream> previous;
    {
        std::lock_guard guard(mutex_);
        previous = std::exchange(current_, stream);
    }
    // The previous stream keeps its own waiting events and consumer; nothing
    // more is put on it.
}

void IvuSwitchboard::yield(IvuHostEvent event) {
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard guard(mutex_);
        stream = current_;
    }
    if (!stream) return;
    bool start = false;
    {
        std::lock_guard guard(stream->mutex);
        stream->waiting.push_back(std::move(event));
        start = !std::exchange(stream->delivering, true);
    }
    if (start) scheduler_->post(next(scheduler_, stream));
}

void IvuSwitchboard::pump(std::shared_ptr<qevkit::Scheduler> scheduler, std::shared_ptr<Stream> stream) {
    IvuHostEvent event;
    {
        std::lock_guard guard(stream->mutex);
        if (stream->waiting.empty()) {
            stream->delivering = false;
            return;
        }
        event = std::move(stream->waiting.front());
        stream->waiting.pop_front();
    }
    // The next event is taken only once the target says it is done, and on
    // the scheduler's thread again, whatever thread `done` is called on.
    auto called = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<qevkit::Scheduler> weakScheduler = scheduler;
    auto done = [stream, called, weakScheduler] {
        if (called->exchange(true)) return;
        if (auto s = weakScheduler.lock()) s->post(next(s, stream));
    };
    if (auto* drop = std::get_if<IvuDrop>(&event.payload))
        stream->target->notify(*drop, std::move(done));
    else
        stream->target->laneMessage(std::get<IvuHostEvent::Lane>(event.payload).sender, std::move(done));
}

}  // namespace ivukit
