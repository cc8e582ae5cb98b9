/*
 * Runs lane-bus reads on the worker pool and applies them on the GUI thread through the feed. Each
 * read carries a generation, and finishRead decides whether the answer still applies; a stale one
 * yields nothing and nothing is published. Applied changes go to LaneBusState, and newly announced
 * messages go to the optional notification and assistant hooks. The polling loop chains each next
 * read off the previous pass's completion through the scheduler, guarded by `alive_`.
 */
#include "vantorel/services/lanes/lane_bus_service.h"

#include "qevkit/foundation/l10n/l10n.h"
#include "qevkit/lanes/bus/lane_bus.h"
#include "vantorel/services/workers/worker_pool.h"
#include "vantorel/state/lanes/lane_bus_state.h"

namespace vantorel {

LaneBusService::LaneBusService(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

LaneBusService::~LaneBusService() {
    *alive_ = false;
    if (pollTimer_) parts_.scheduler.cancel(*pollTimer_);
}

void LaneBusService::refreshLaneBus(std::function<void()> done) {
    // The generation tags this read so the feed can tell whether something newer began before the
    // read returns.
    const std::uint64_t generation = feed_.startRead();
    // The read holds the bus itself: it outlives this service if need be.
    std::shared_ptr<qevkit::LaneBus> bus = parts_.bus;
    parts_.pool.run(
        this, [bus] { return bus ? bus->unread() : std::vector<qevkit::LaneMessage>{}; },
        [this, generation, done = std::move(done)](std::vector<qevkit::LaneMessage> messages) {
            apply(generation, std::move(messages));
            // `done` and the signal run even when the read was dropped as stale, so the polling
            // loop keeps going.
            if (done) done();
            emit laneBusPassFinished();
        });
}

void LaneBusService::apply(std::uint64_t generation, std::vector<qevkit::LaneMessage> messages) {
    auto applied = feed_.finishRead(generation, std::move(messages));
    if (!applied) return;
    // Only the parts the feed reports as changed are republished.
    if (applied->messagesChanged) parts_.state.setLaneBusMessages(feed_.messages());
    if (applied->countChanged) parts_.state.setLaneBusUnreadCount(feed_.unreadCount());
    for (const auto& message : applied->announce) {
        // Each hook is optional; a message goes to whichever hooks are set.
        if (parts_.announce) parts_.announce(message);
        if (parts_.tellAssistant) parts_.tellAssistant(message);
    }
}

bool LaneBusService::startLaneBusPolling() {
    if (polling_) return false;
    polling_ = true;
    // The next read is scheduled from this read's completion, so passes never overlap and the
    // interval counts from the end of each pass.
    refreshLaneBus([this] { scheduleNextPoll(); });
    return true;
}

void LaneBusService::scheduleNextPoll() {
    std::weak_ptr<bool> alive = alive_;
    pollTimer_ = parts_.scheduler.postAfter(kPollInterval, [this, alive] {
        if (auto a = alive.lock(); !a || !*a) return;
        // The timer is forgotten before the read, so the destructor does not cancel a task that
        // has already run.
        pollTimer_.reset();
        refreshLaneBus([this] { scheduleNextPoll(); });
    });
}

void LaneBusService::markLaneBusDone(const qevkit::LaneMessage& message) {
    if (!parts_.bus) return;
    // The mark is written synchronously on the GUI thread; its error text fills the localized done
    // note.
    auto done = parts_.bus->markDone(message);
    if (!done) {
        parts_.state.setLaneBusDoneNotSaved(
            qevkit::L10n::shared().t("vl.window.laneBusDoneNotSaved", {{"error", done.error()}}));
        return;
    }
    parts_.state.setLaneBusDoneNotSaved(std::nullopt);
    // The feed moves the message out of unread locally, so the list and count update without
    // waiting for the next read.
    feed_.markedDone(message.id);
    parts_.state.setLaneBusMessages(feed_.messages());
    parts_.state.setLaneBusUnreadCount(feed_.unreadCount());
}

void LaneBusService::dismissDoneNote() { parts_.state.setLaneBusDoneNotSaved(std::nullopt); }

}  // namespace vantorel
