/*
 * Decides when the microphone listens: during a push-to-talk hold, a live session or a one-off
 * conversation. Starting sets owner_ and startedAt_ at once but opens the listener on a later
 * scheduler step; listenerAnswered then checks that the owner is still the one asked for.
 * stopListening and end undo a start. Hosting, readiness and mode changes feed settle, which keeps
 * the push-to-talk hot key registered only while it can be used. Every scheduled callback goes
 * through weakly, so nothing runs once life_ is gone.
 */
#include "ivukit/voice/posture/ivu_mic_posture.h"

#include <algorithm>

namespace ivukit {
namespace {

// A hold-limit check fires a touch early or late on a busy loop; a second
// of slack keeps it from missing the hold it was set for.
constexpr std::chrono::seconds kHoldLimitSlack{1};

}  // namespace

IvuMicPosture::IvuMicPosture(Voice voice, Listener listener,
                             std::function<std::optional<qevkit::TimePoint>()> lastHeard, IvuHotKeyService hotKeys,
                             qevkit::Scheduler& scheduler, const qevkit::Clock& clock)
    : voice_(std::move(voice)),
      listener_(std::move(listener)),
      lastHeard_(std::move(lastHeard)),
      scheduler_(scheduler),
      clock_(clock) {
    // Without a settings source the mode stays at its initial value.
    if (voice_.settings) mode_ = voice_.settings().micMode;
    hotKey_ = std::make_unique<IvuPushToTalkHotKey>(std::move(hotKeys), weakly([this] { pushToTalk(true); }),
                                                    weakly([this] { pushToTalk(false); }));
}

IvuMicPosture::~IvuMicPosture() {
    // Releasing life_ first makes every queued weakly step find it gone.
    life_.reset();
    if (timer_) scheduler_.cancel(*timer_);
}

template <class Step>
std::function<void()> IvuMicPosture::weakly(Step step) {
    // Only a weak reference is captured; the step runs only while life_ still owns its int.
    return [alive = std::weak_ptr<int>(life_), step = std::move(step)] {
        if (alive.lock()) step();
    };
}

void IvuMicPosture::changed() {
    if (onChange) onChange();
}

void IvuMicPosture::pushToTalk(bool pressed) {
    if (pressed) {
        held_ = true;
        // held_ is recorded even when no start follows, and listenerAnswered reads it to see
        // whether the key is still down.
        if (!owner_ && mode_ == IvuMicMode::pushToTalk && hosting_ && ready_) start(Owner::pushToTalk());
        return;
    }
    held_ = false;
    // A release while a live session or a conversation owns the microphone leaves it running.
    if (owner_ == Owner::pushToTalk()) stopListening();
}

void IvuMicPosture::setHosting(bool hosting) {
    if (hosting == hosting_) return;
    hosting_ = hosting;
    if (!hosting) {
        // Losing the host ends a live session with a handover reason and lets go of a held key; a
        // plain conversation keeps going.
        if (owner_ == Owner::live(true)) {
            end(Ended::of(Ended::Kind::handover));
        } else if (owner_ == Owner::pushToTalk()) {
            held_ = false;
            stopListening();
        }
    } else if (mode_ == IvuMicMode::liveSession && !owner_) {
        // A live session never resumes by itself in a new host: the user
        // starts it again.
        turnLiveSessionOff();
    }
    settle();
}

void IvuMicPosture::setReady(bool ready) {
    if (ready == ready_) return;
    ready_ = ready;
    if (!ready && owner_) stopListening();
    settle();
}

void IvuMicPosture::startConversation() {
    // The owner is live(true) only in liveSession mode; otherwise it is a conversation,
    // live(false), which the silence check still covers but mode changes leave alone.
    if (!owner_ && ready_) start(Owner::live(mode_ == IvuMicMode::liveSession));
}

void IvuMicPosture::stop() {
    stopListening();
    // The saved mode is turned off as well, not only the current listening.
    if (mode_ == IvuMicMode::liveSession) turnLiveSessionOff();
}

void IvuMicPosture::start(Owner asked) {
    owner_ = asked;
    startedAt_ = clock_.now();
    ended_.reset();
    changed();
    // The microphone opens after this step returns, as it would on the
    // device's own time: a release or a stop may come first.
    scheduler_.post(weakly([this, asked] {
        std::optional<IvuUnavailable> failure;
        try {
            failure = listener_.start ? listener_.start(asked.kind == Owner::Kind::pushToTalk ? IvuMicMode::pushToTalk
                                                                                              : IvuMicMode::liveSession)
                                      : IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
        } catch (...) {
            failure = IvuUnavailable::of(IvuUnavailable::Kind::micPermissionDenied);
        }
        listenerAnswered(asked, failure);
    }));
    // Each hold schedules one hold-limit check; holdLimitReached filters out a check left from a
    // previous hold.
    if (asked.kind == Owner::Kind::pushToTalk)
        scheduler_.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(holdLimit),
                             weakly([this] { holdLimitReached(); }));
}

void IvuMicPosture::listenerAnswered(Owner asked, const std::optional<IvuUnavailable>& failure) {
    if (!failure) {
        // A success that is no longer wanted, because a stop cleared the owner, another start
        // replaced it or the key was released, closes the listener again.
        const bool stillWanted = owner_ == asked && (asked.kind != Owner::Kind::pushToTalk || held_);
        if (!stillWanted) return stopListening();
        if (asked.kind == Owner::Kind::live) armSilenceTimer();
        if (voice_.refreshVoice) voice_.refreshVoice();
        return;
    }
    // A failure for a start already replaced or stopped is dropped without an error.
    if (owner_ != asked) return;
    owner_.reset();
    startedAt_.reset();
    // A failed live session also turns the saved mode off.
    if (asked == Owner::live(true) && mode_ == IvuMicMode::liveSession) turnLiveSessionOff();
    if (onError) onError(*failure);
    changed();
    if (voice_.refreshVoice) voice_.refreshVoice();
}

void IvuMicPosture::holdLimitReached() {
    // A check left from an earlier hold finds a later start and does nothing.
    if (owner_ != Owner::pushToTalk() || !startedAt_) return;
    // Example: with a holdLimit of 60 s, a check firing at 59.5 s still stops the hold, while an
    // old check finding a hold started 30 s ago does nothing.
    if (clock_.now() - *startedAt_ < holdLimit - kHoldLimitSlack) return;
    held_ = false;
    stopListening();
}

void IvuMicPosture::modeChanged(IvuMicMode mode) {
    const IvuMicMode old = mode_;
    mode_ = mode;
    if (mode == old) return;
    // Only the owner the old mode made is stopped, so a conversation outlives a mode change.
    if (old == IvuMicMode::pushToTalk && owner_ == Owner::pushToTalk()) stopListening();
    if (old == IvuMicMode::liveSession && owner_ == Owner::live(true)) stopListening();
    // Switching into liveSession starts it at once when hosted, ready and idle.
    if (mode == IvuMicMode::liveSession && hosting_ && ready_ && !owner_) start(Owner::live(true));
    settle();
}

void IvuMicPosture::systemEnded(Ended reason) {
    // A system end lets go of a hold quietly, but ends any live owner with the given reason, which
    // ended_ then records.
    if (owner_ == Owner::pushToTalk()) {
        held_ = false;
        stopListening();
    } else if (owner_) {
        end(reason);
    }
}

void IvuMicPosture::armSilenceTimer() {
    // One timer at a time: a rearm cancels the previous one.
    if (timer_) scheduler_.cancel(*timer_);
    timer_ = scheduler_.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(silenceCheckInterval),
                                  weakly([this] {
                                      // The timer rearms before checking, so the check repeats
                                      // every silenceCheckInterval; if checkSilence ends the
                                      // session, stopListening cancels the new timer.
                                      timer_.reset();
                                      armSilenceTimer();
                                      checkSilence();
                                  }));
}

void IvuMicPosture::checkSilence() {
    if (!owner_ || owner_->kind != Owner::Kind::live || !startedAt_) return;
    // A setting below 1 minute, or no settings at all, counts as 1.
    const std::int64_t minutes =
        std::max<std::int64_t>(1, voice_.settings ? voice_.settings().silentSessionMinutes : 1);
    qevkit::TimePoint since = *startedAt_;
    if (lastHeard_)
        if (const std::optional<qevkit::TimePoint> heard = lastHeard_()) since = std::max(since, *heard);
    if (clock_.now() - since >= std::chrono::minutes(minutes)) end(Ended::silence(minutes));
}

void IvuMicPosture::stopListening() {
    if (timer_) scheduler_.cancel(*timer_);
    timer_.reset();
    // changed is announced only when there was an owner, so repeated stops stay quiet.
    const bool hadOwner = owner_.has_value();
    owner_.reset();
    startedAt_.reset();
    if (listener_.stop) listener_.stop();
    // The level shown drops to 0 on every stop.
    if (voice_.setInputLevel) voice_.setInputLevel(0);
    if (voice_.refreshVoice) voice_.refreshVoice();
    if (hadOwner) changed();
}

void IvuMicPosture::end(Ended reason) {
    const IvuMicMode mode = mode_;
    stopListening();
    // ended_ stays set until the next start clears it.
    ended_ = reason;
    if (mode == IvuMicMode::liveSession) turnLiveSessionOff();
    changed();
}

void IvuMicPosture::turnLiveSessionOff() {
    if (voice_.update) voice_.update([](IvuSettings& s) { s.micMode = IvuMicMode::off; });
}

void IvuMicPosture::settle() {
    const bool wanted = mode_ == IvuMicMode::pushToTalk && hosting_ && ready_;
    bool taken = chordTaken_;
    bool unavailable = chordUnavailable_;
    if (!wanted) {
        if (hotKey_->isRegistered()) hotKey_->unregister();
        chordTried_ = false;
        // Leaving the wanted state unregisters and resets the try, so the key registers again the
        // next time it is wanted.
        taken = unavailable = false;
    } else if (!chordTried_) {
        // Tried once while it stays wanted, not at every call.
        chordTried_ = true;
        const bool registered = hotKey_->registerKey();
        // A failed registration counts as unavailable when the service reports notAvailable and as
        // taken otherwise; at most one of the two is true.
        unavailable = !registered && hotKey_->status() == IvuHotKeyStatus::notAvailable;
        taken = !registered && !unavailable;
    }
    // Each flag is forwarded and announced only when it flips.
    if (taken != chordTaken_) {
        chordTaken_ = taken;
        if (voice_.setChordTaken) voice_.setChordTaken(taken);
        changed();
    }
    if (unavailable != chordUnavailable_) {
        chordUnavailable_ = unavailable;
        if (voice_.setChordUnavailable) voice_.setChordUnavailable(unavailable);
        changed();
    }
}

}  // namespace ivukit
