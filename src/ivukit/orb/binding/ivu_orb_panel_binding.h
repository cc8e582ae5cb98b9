#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ivukit/orb/binding/ivu_orb_changes.h"
#include "ivukit/orb/binding/ivu_orb_ports.h"
#include "ivukit/voice/hotkeys/ivu_hot_key.h"
#include "ivukit/voice/runtime/ivu_voice_runtime.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// Keeps the floating orb and its caption in step with the voice runtime,
// the host role and the review state: every announcement schedules one
// push, and a burst in one turn of the main queue costs one push. The orb
// chord is registered while this process hosts the voice and let go when
// it stops, so only the voice host holds it.
class IvuOrbPanelBinding {
public:
    struct Parts {
        IvuOrbPanelTarget& controller;
        IvuCaptionTarget& caption;
        IvuVoiceRuntime& voice;
        // Announces that `hosting` may answer differently.
        IvuOrbChanges& hostingOwner;
        std::function<bool()> hosting;
        // The desktop's hot keys, for the orb chord.
        IvuHotKeyService hotKeys;
        std::shared_ptr<qevkit::Scheduler> scheduler;
        std::shared_ptr<const qevkit::Clock> clock;
    };

    explicit IvuOrbPanelBinding(Parts parts);
    ~IvuOrbPanelBinding();
    IvuOrbPanelBinding(const IvuOrbPanelBinding&) = delete;
    IvuOrbPanelBinding& operator=(const IvuOrbPanelBinding&) = delete;

    // An equal kind does nothing.
    void setState(qevkit::HonestState::Kind kind);
    std::optional<qevkit::HonestState::Kind> state() const { return state_; }
    const IvuOrbHotKey& hotKey() const { return *hotKey_; }
    // Pushes made so far.
    int pushes() const { return pushes_; }

    void schedule();

private:
    void push();

    Parts parts_;
    std::optional<qevkit::HonestState::Kind> state_;
    std::shared_ptr<IvuOrbPanelBinding*> alive_;
    std::unique_ptr<IvuOrbHotKey> hotKey_;
    IvuVoiceRuntime::ObserverId voiceObserver_ = 0;
    IvuOrbChanges::Token hostingToken_;
    bool scheduled_ = false;
    bool hotKeyTried_ = false;
    int pushes_ = 0;
};

}  // namespace ivukit
