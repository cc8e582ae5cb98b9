/*
 * Test doubles for the event bus: a folder watcher whose change callbacks the test calls by hand,
 * a subscriber that records what it gets, and BusRig, which builds a QevEventBus on a manual clock
 * and scheduler with one Recorder subscribed. The watcher and its handles share one State, so a
 * test can see which folders were started and which callbacks are still live. Destroying a handle
 * removes its folder's callback, which is how stopping a watch or ending the bus shows up.
 */
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"
#include "qevkit/foundation/files/folder_watching.h"
#include "qevkit/review/eventbus/qev_event_bus.h"
#include "qevkit/review/eventbus/qev_event_subscriber.h"

namespace bustest {

// Folder watches the test fires by hand, on its own thread: the bus logic
// without a watcher thread.
class ManualFolderWatching final : public qevkit::FolderWatching {
public:
    // live maps each folder to its callback while its handle exists; started lists every
    // successful watch in order.
    struct State {
        std::map<std::string, OnChange> live;
        std::vector<std::string> started;
    };

    explicit ManualFolderWatching(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::unique_ptr<qevkit::FolderWatch> watch(const std::string& folder, OnChange onChange) override {
        // A folder that does not exist gets no handle and leaves no trace in the state.
        if (!std::filesystem::is_directory(folder)) return nullptr;
        // A second watch on the same folder replaces the stored callback.
        state_->live[folder] = std::move(onChange);
        state_->started.push_back(folder);
        return std::make_unique<Watch>(state_, folder);
    }

private:
    struct Watch final : qevkit::FolderWatch {
        Watch(std::shared_ptr<State> s, std::string f) : state(std::move(s)), folder(std::move(f)) {}
        // The callback is removed by folder name when the handle goes away.
        ~Watch() override { state->live.erase(folder); }
        std::shared_ptr<State> state;
        std::string folder;
    };
    std::shared_ptr<State> state_;
};

struct Received {
    qevkit::QevEventType event;
    qevkit::QevEventLane lane;
    bool operator==(const Received&) const = default;
};

class Recorder final : public qevkit::QevEventSubscriber {
public:
    explicit Recorder(std::string id = "recorder") : id_(std::move(id)) {}
    std::string subscriberId() const override { return id_; }
    // Records first, then runs onEvent, so a test can read bus state at the moment of delivery.
    void handleQevEvent(const qevkit::QevEventType& event, qevkit::QevEventLane lane) override {
        received.push_back({event, lane});
        if (onEvent) onEvent(event);
    }
    std::vector<Received> received;
    std::function<void(const qevkit::QevEventType&)> onEvent;

private:
    std::string id_;
};

// A bus over a manual clock and scheduler, with one recorder subscribed.
struct BusRig {
    std::shared_ptr<qevkit::ManualClock> clock = std::make_shared<qevkit::ManualClock>();
    qevkit::ManualScheduler scheduler{clock};
    std::shared_ptr<ManualFolderWatching::State> watches = std::make_shared<ManualFolderWatching::State>();
    std::vector<std::string> hygieneRuns;
    // The last argument is the hygiene callback; the rig logs each folder it is given.
    std::unique_ptr<qevkit::QevEventBus> bus = std::make_unique<qevkit::QevEventBus>(
        scheduler, *clock, std::make_unique<ManualFolderWatching>(watches),
        [this](const std::string& qevFolder) { hygieneRuns.push_back(qevFolder); });
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    // The recorder is subscribed before any test step runs.
    BusRig() { bus->subscribe(recorder); }

    // What a watcher does: tell the bus (through the scheduler) and let the
    // scheduler run what is due now.
    void fire(const std::string& folder) {
        // at() throws for a folder that has no live watch, so firing an unwatched or stopped
        // folder fails loudly; runDue then runs only the work due now, not the later drain.
        watches->live.at(folder)();
        scheduler.runDue();
    }
    void advance(std::chrono::milliseconds by) { scheduler.advance(by); }
};

}  // namespace bustest
