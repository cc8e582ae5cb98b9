#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "ivukit/voice/settings/ivu_settings.h"
#include "ivukit/voice/vocabulary/ivu_voice_state.h"
#include "ivukit/wording/spoken/ivu_unavailable.h"
#include "qevkit/foundation/core/clock.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// When the assistant's microphone is open, and who opened it: a push-to-talk
// hold (the chord held down), a live conversation chosen as the mode, or a
// conversation started by the user's button. It closes on the chord's
// release, a hold past two minutes, a silent live session, sleep, the screen
// lock, a switch to another user, the loss of the host role and the
// microphone no longer being ready, and records why a conversation ended by
// itself. The push-to-talk chord is registered only while it is wanted.
// Lives on the scheduler's thread; every delayed step holds the posture
// weakly.
class IvuMicPosture {
public:
    struct Owner {
        enum class Kind { live, pushToTalk };
        Kind kind = Kind::live;
        bool byMode = false;  // live: the mode was the live session when it started
        static Owner live(bool byMode) { return {Kind::live, byMode}; }
        static Owner pushToTalk() { return {Kind::pushToTalk, false}; }
        bool operator==(const Owner&) const = default;
    };

    // Why a conversation ended by itself.
    struct Ended {
        enum class Kind { silence, lock, sleep, userSwitch, handover };
        Kind kind = Kind::silence;
        std::int64_t minutes = 0;  // silence
        static Ended silence(std::int64_t minutes) { return {Kind::silence, minutes}; }
        static Ended of(Kind kind) { return {kind, 0}; }
        bool operator==(const Ended&) const = default;
    };

    // What the posture uses of the voice runtime.
    struct Voice {
        std::function<IvuSettings()> settings;
        std::function<void(const std::function<void(IvuSettings&)>&)> update;
        std::function<void(bool)> setChordTaken;
        std::function<void(bool)> setChordUnavailable;
        std::function<void(float)> setInputLevel;
        std::function<void()> refreshVoice;
    };

    // The microphone: `start` answers none once it is open, else why not.
    struct Listener {
        std::function<std::optional<IvuUnavailable>(IvuMicMode)> start;
        std::function<void()> stop;
    };

    static constexpr std::chrono::seconds silenceCheckInterval{15};
    static constexpr std::chrono::seconds holdLimit{120};

    IvuMicPosture(Voice voice, Listener listener, std::function<std::optional<qevkit::TimePoint>()> lastHeard,
                  IvuHotKeyService hotKeys, qevkit::Scheduler& scheduler, const qevkit::Clock& clock);
    ~IvuMicPosture();
    IvuMicPosture(const IvuMicPosture&) = delete;
    IvuMicPosture& operator=(const IvuMicPosture&) = delete;

    void setHosting(bool hosting);
    // Whether the microphone readiness is `ready`.
    void setReady(bool ready);
    void startConversation();
    void stop();
    void pushToTalk(bool pressed);
    // The settings' microphone mode, as it changes.
    void modeChanged(IvuMicMode mode);
    // Sleep, the screen lock, another user (or any reason, for the host).
    void systemEnded(Ended reason);
    void checkSilence();

    bool hosting() const { return hosting_; }
    bool ready() const { return ready_; }
    const std::optional<Owner>& owner() const { return owner_; }
    const std::optional<Ended>& ended() const { return ended_; }
    bool held() const { return held_; }
    IvuMicMode mode() const { return mode_; }
    // Wanted, and refused because another program holds the chord.
    bool chordTaken() const { return chordTaken_; }
    // Wanted, but this desktop offers no system-wide chords.
    bool chordUnavailable() const { return chordUnavailable_; }
    bool isChordRegistered() const { return hotKey_ && hotKey_->isRegistered(); }

    std::function<void(const IvuUnavailable&)> onError;
    std::function<void()> onChange;

private:
    Voice voice_;
    Listener listener_;
    std::function<std::optional<qevkit::TimePoint>()> lastHeard_;
    qevkit::Scheduler& scheduler_;
    const qevkit::Clock& clock_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::unique_ptr<IvuPushToTalkHotKey> hotKey_;
    bool hosting_ = false;
    bool ready_ = false;
    std::optional<Owner> owner_;
    std::optional<Ended> ended_;
    bool chordTaken_ = false;
    bool chordUnavailable_ = false;
    bool chordTried_ = false;
    bool held_ = false;
    std::optional<qevkit::TimePoint> startedAt_;
    IvuMicMode mode_ = IvuMicMode::off;
    std::optional<qevkit::Scheduler::TaskId> timer_;

    void start(Owner asked);
    void listenerAnswered(Owner asked, const std::optional<IvuUnavailable>& failure);
    void holdLimitReached();
    void armSilenceTimer();
    void stopListening();
    void end(Ended reason);
    void settle();
    void turnLiveSessionOff();
    void changed();
    template <class Step>
    std::function<void()> weakly(Step step);
};

}  // namespace ivukit
