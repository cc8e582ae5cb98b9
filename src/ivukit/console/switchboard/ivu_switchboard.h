#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "ivukit/voice/coordinator/ivu_drop.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// One event for the assistant: a review banner just posted, or the sender
// of a lane-bus message that just arrived.
struct IvuHostEvent {
    struct Lane {
        std::string sender;
        bool operator==(const Lane&) const = default;
    };
    std::variant<IvuDrop, Lane> payload;
    bool operator==(const IvuHostEvent&) const = default;

    static IvuHostEvent drop(IvuDrop drop) { return {std::move(drop)}; }
    static IvuHostEvent lane(std::string sender) { return {Lane{std::move(sender)}}; }
};

// The receiver of the assistant's events. Each call gets `done`, which it
// calls once when it has finished with the event (possibly later, after work
// elsewhere); the next event waits for it.
class IvuHostTarget {
public:
    virtual ~IvuHostTarget() = default;
    virtual void notify(const IvuDrop& drop, std::function<void()> done) = 0;
    virtual void laneMessage(const std::string& sender, std::function<void()> done) = 0;
};

// Carries events to the one installed target: a queue under one mutex and
// one consumer, which calls the target on the scheduler's thread, one event
// at a time and in the order they were yielded. Installing another target
// closes the current queue: its waiting events still go to the target they
// were yielded for, later ones to the new one. With no target installed,
// yields are dropped. `yield` and `install` may be called from any thread;
// no target code runs under the mutex.
class IvuSwitchboard {
public:
    explicit IvuSwitchboard(std::shared_ptr<qevkit::Scheduler> scheduler);
    ~IvuSwitchboard();
    IvuSwitchboard(const IvuSwitchboard&) = delete;
    IvuSwitchboard& operator=(const IvuSwitchboard&) = delete;

    void install(std::shared_ptr<IvuHostTarget> target);
    void yield(IvuHostEvent event);

private:
    struct Stream;
    std::shared_ptr<qevkit::Scheduler> scheduler_;
    std::mutex mutex_;
    std::shared_ptr<Stream> current_;

    static qevkit::Scheduler::Task next(const std::shared_ptr<qevkit::Scheduler>& scheduler,
                                        std::shared_ptr<Stream> stream);
    static void pump(std::shared_ptr<qevkit::Scheduler> scheduler, std::shared_ptr<Stream> stream);
};

}  // namespace ivukit
