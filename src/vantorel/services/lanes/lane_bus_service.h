#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/lanes/feed/lane_bus_feed.h"

namespace qevkit {
class LaneBus;
}

namespace vantorel {

class LaneBusState;
class WorkerPool;

// Keeps the lane bus published: each read runs on the worker pool and is
// applied on the GUI thread only while no later read or done mark started
// meanwhile; the loop reads again 5 seconds after each pass. New messages
// after the first read are announced (at most three a pass, newest first):
// a system notification and a word to the assistant, each through its hook.
class LaneBusService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPollInterval{5};
    using Announce = std::function<void(const qevkit::LaneMessage&)>;

    struct Parts {
        LaneBusState& state;
        WorkerPool& pool;
        qevkit::Scheduler& scheduler;
        std::shared_ptr<qevkit::LaneBus> bus;
        Announce announce;       // the system notification; optional
        Announce tellAssistant;  // optional
    };

    explicit LaneBusService(Parts parts, QObject* parent = nullptr);
    ~LaneBusService() override;

    // One read; `done` runs on the GUI thread once it was applied or dropped.
    void refreshLaneBus(std::function<void()> done = {});
    // Starts the loop unless it runs; whether this call started it.
    bool startLaneBusPolling();
    bool polling() const { return polling_; }
    // Moves a message out of the unread ones at once; a failure is
    // published as the done note and the message stays.
    void markLaneBusDone(const qevkit::LaneMessage& message);
    void dismissDoneNote();

    const qevkit::LaneBusFeed& feed() const { return feed_; }
    const std::shared_ptr<qevkit::LaneBus>& bus() const { return parts_.bus; }

signals:
    void laneBusPassFinished();

private:
    void apply(std::uint64_t generation, std::vector<qevkit::LaneMessage> messages);
    void scheduleNextPoll();

    Parts parts_;
    qevkit::LaneBusFeed feed_;
    bool polling_ = false;
    std::optional<qevkit::Scheduler::TaskId> pollTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantorel
