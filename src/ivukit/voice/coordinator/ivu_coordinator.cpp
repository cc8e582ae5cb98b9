/*
 * Turns notifications into spoken lines on the scheduler's thread. `notify` removes repeated keys,
 * drops or holds each drop by settings, quiet hours and calls, and speaks urgent ones at once;
 * held drops wait for a timer that calls `flushCoalesced`. Both paths pass the rate limit in
 * `deliverNotification`, then `enqueue` feeds a single queue that `speakNext` drains one line at a
 * time, waiting for the speaker's callback. `alive_` guards posted callbacks against a destroyed
 * coordinator, and `generation_` lets `cancelAll` void queued lines.
 */
#include "ivukit/voice/coordinator/ivu_coordinator.h"

#include <ctime>

namespace ivukit {

IvuCoordinator::IvuCoordinator(Collaborators collaborators, std::shared_ptr<qevkit::Scheduler> scheduler)
    : c_(std::move(collaborators)), scheduler_(std::move(scheduler)) {
    // With no clock function given, the system's local time is used.
    if (!c_.minuteOfDay) c_.minuteOfDay = &IvuCoordinator::localMinuteOfDay;
}

IvuCoordinator::~IvuCoordinator() = default;

bool IvuCoordinator::remember(const std::string& key) {
    if (!seen_.insert(key).second) return false;
    // Keys are forgotten first in, first out: once 1024 are held, the oldest is dropped, and a
    // drop with that key can be taken again.
    if (seenOrder_.size() >= rememberedKeys) {
        seen_.erase(seenOrder_.front());
        seenOrder_.pop_front();
    }
    seenOrder_.push_back(key);
    return true;
}

bool IvuCoordinator::isQuiet(int minute, const IvuSettings& s) {
    if (!s.quietHoursEnabled || s.quietHoursStartMinute == s.quietHoursEndMinute) return false;
    // Equal start and end mean no quiet hours. A start after the end wraps midnight: with start
    // 1320 and end 420, the quiet period runs from 22:00 to 07:00, so minutes 1400 and 300 are
    // quiet and 600 is not.
    if (s.quietHoursStartMinute < s.quietHoursEndMinute)
        return s.quietHoursStartMinute <= minute && minute < s.quietHoursEndMinute;
    return minute >= s.quietHoursStartMinute || minute < s.quietHoursEndMinute;
}

int IvuCoordinator::localMinuteOfDay(qevkit::TimePoint instant) {
    const std::time_t t = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    // A failed conversion reads as midnight.
    if (!::localtime_r(&t, &local)) return 0;
    return local.tm_hour * 60 + local.tm_min;
}

bool IvuCoordinator::isQuietNow(const IvuSettings& settings) const {
    return isQuiet(c_.minuteOfDay(c_.clock->now()), settings);
}

void IvuCoordinator::notify(const IvuDrop& drop) {
    if (!remember(drop.key)) return;
    const IvuSettings settings = c_.settings();
    if (settings.speak == IvuSettings::Speak::silent) return;
    // In quiet hours, only a drop that speaks now, with guarded speech allowed, goes on. The rest
    // are dropped, not held.
    if (isQuietNow(settings) && !(drop.speaksNow() && settings.speakGuardedDuringQuietHours)) return;
    // During a call, even an urgent drop is held for the next summary.
    if (settings.callAwareness && c_.isInCall && c_.isInCall()) return hold(drop);
    if (!drop.speaksNow()) return hold(drop);
    deliverNotification({IvuNotifyUtterance::Kind::one, {drop}});
}

void IvuCoordinator::hold(const IvuDrop& drop) {
    batch_.push_back(drop);
    armFlush();
}

void IvuCoordinator::armFlush() {
    if (!c_.autoFlush || flushArmed_) return;
    flushArmed_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Only one timer runs at a time; `flushArmed_` is cleared when it fires.
    scheduler_->postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(coalesceWindow), [this, alive] {
        if (!alive.expired()) flushCoalesced();
    });
}

void IvuCoordinator::flushCoalesced() {
    flushArmed_ = false;
    if (batch_.empty()) return;
    const IvuSettings settings = c_.settings();
    if (settings.speak == IvuSettings::Speak::silent) {
        batch_.clear();
        return;
    }
    // Still in a call: the timer is rearmed and the batch kept for another window.
    if (settings.callAwareness && c_.isInCall && c_.isInCall()) return armFlush();
    std::vector<IvuDrop> result;
    if (isQuietNow(settings)) {
        // Quiet hours at flush time drop the held non-urgent drops outright.
        if (settings.speakGuardedDuringQuietHours)
            for (const IvuDrop& drop : batch_)
                if (drop.speaksNow()) result.push_back(drop);
    } else {
        result = batch_;
    }
    batch_.clear();
    if (!result.empty()) deliverNotification({IvuNotifyUtterance::Kind::summary, std::move(result)});
}

void IvuCoordinator::deliverNotification(IvuNotifyUtterance utterance) {
    const qevkit::TimePoint t = c_.clock->now();
    while (!spokenAt_.empty() && t - spokenAt_.front() >= rateWindow) spokenAt_.pop_front();
    if (static_cast<int>(spokenAt_.size()) < rateLimit) {
        overflowSaid_ = false;
        spokenAt_.push_back(t);
    } else if (!overflowSaid_) {
        overflowSaid_ = true;
        utterance = {IvuNotifyUtterance::Kind::overflow, {}};
    } else {
        return;
    }
    std::shared_ptr<IvuNotifyNarrating> narrator = c_.narrator;
    // The narrator words the line only when it is dequeued, using the settings of that moment.
    enqueue([narrator, utterance = std::move(utterance)](const IvuSettings& settings) -> std::optional<IvuLine> {
        if (settings.speak == IvuSettings::Speak::silent || !narrator) return std::nullopt;
        return narrator->line(utterance, settings);
    });
}

void IvuCoordinator::say(const IvuLine& line) {
    enqueue([line](const IvuSettings&) -> std::optional<IvuLine> { return line; });
}

void IvuCoordinator::enqueue(LineMaker make) {
    queue_.push_back({std::move(make), generation_});
    if (!speaking_) speakNext();
}

void IvuCoordinator::speakNext() {
    while (!queue_.empty()) {
        Queued next = std::move(queue_.front());
        queue_.pop_front();
        // Lines queued before the last `cancelAll` carry an old generation and are skipped.
        if (next.generation != generation_) continue;
        std::optional<IvuLine> line = next.make(c_.settings());
        if (!line || !c_.speaker) continue;
        speaking_ = true;
        std::weak_ptr<bool> alive = alive_;
        // The speaker may answer at once or later; either way the next line
        // waits for this one.
        c_.speaker(*line, [this, alive] {
            if (alive.expired()) return;
            // Reposting to the scheduler runs `speakNext` outside the speaker's callback, even
            // when the speaker answers at once.
            scheduler_->post([this, alive] {
                if (alive.expired()) return;
                speaking_ = false;
                speakNext();
            });
        });
        return;
    }
    // Waiters are moved out first, so a waiter that calls `idle` adds to a fresh list.
    std::vector<std::function<void()>> waiters = std::move(idleWaiters_);
    idleWaiters_.clear();
    for (auto& waiter : waiters) waiter();
}

void IvuCoordinator::cancelAll() {
    // Queued items stay in the deque but are skipped by generation. `speaking_` is cleared only by
    // the speaker's callback.
    ++generation_;
    batch_.clear();
    if (c_.onCancel) c_.onCancel();
}

void IvuCoordinator::idle(std::function<void()> done) {
    if (!speaking_ && queue_.empty()) return done();
    idleWaiters_.push_back(std::move(done));
}

}  // namespace ivukit
