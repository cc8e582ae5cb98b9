#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "ivukit/orb/binding/ivu_orb_ports.h"
#include "qevkit/foundation/core/scheduler.h"

namespace ivukit {

// Keeps the floating orb and its caption in step with the voice, the host
// role and the review state: every announcement schedules one push, a
// burst in one turn of the main queue costs one push. The orb chord is
// registered while this process hosts the voice and let go when it stops.
class IvuOrbPanelBinding {
public:
    struct Parts {
        IvuOrbPanelTarget& controller;
        IvuCaptionTarget& caption;
        IvuOrbVoice& voice;
        IvuOrbChanges& hostingOwner;
        std::function<bool()> hosting;
        std::shared_ptr<IvuOrbChord> chord;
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
    // What the orb chord's press runs: the orb's open action.
    void chordPressed();
    // Pushes done so far.
    int pushes() const { return pushes_; }

    void schedule();

private:
    void push();

    Parts parts_;
    std::optional<qevkit::HonestState::Kind> state_;
    std::vector<IvuOrbChanges::Token> subscriptions_;
    bool scheduled_ = false;
    bool chordTried_ = false;
    int pushes_ = 0;
    std::shared_ptr<IvuOrbPanelBinding*> alive_;
};

}  // namespace ivukit
