#include "ivukit/orb/binding/ivu_orb_panel_binding.h"

#include <chrono>

namespace ivukit {

IvuOrbPanelBinding::IvuOrbPanelBinding(Parts parts)
    : parts_(std::move(parts)), alive_(std::make_shared<IvuOrbPanelBinding*>(this)) {
    std::weak_ptr<IvuOrbPanelBinding*> weak = alive_;
    const auto scheduleWeakly = [weak] {
        if (auto self = weak.lock()) (*self)->schedule();
    };
    subscriptions_.push_back(parts_.voice.changes().listen(scheduleWeakly));
    subscriptions_.push_back(parts_.hostingOwner.listen(scheduleWeakly));
    parts_.caption.mute = [weak] {
        if (auto self = weak.lock()) (*self)->parts_.voice.stopSpeaking();
    };
    parts_.caption.open = [weak] {
        if (auto self = weak.lock()) (*self)->parts_.controller.open();
    };
    parts_.caption.recheck = scheduleWeakly;
    schedule();
}

IvuOrbPanelBinding::~IvuOrbPanelBinding() {
    alive_.reset();
    parts_.caption.mute = [] {};
    parts_.caption.open = [] {};
    parts_.caption.recheck = [] {};
    if (chordTried_ && parts_.chord) parts_.chord->unregisterChord();
}

void IvuOrbPanelBinding::setState(qevkit::HonestState::Kind kind) {
    if (state_ == kind) return;
    state_ = kind;
    schedule();
}

void IvuOrbPanelBinding::chordPressed() { parts_.controller.open(); }

// Two hops: announcements come before the new value is stored, so the push
// runs after every change announced in the same turn has landed.
void IvuOrbPanelBinding::schedule() {
    std::weak_ptr<IvuOrbPanelBinding*> weak = alive_;
    parts_.scheduler->post([weak] {
        auto self = weak.lock();
        if (!self) return;
        IvuOrbPanelBinding& binding = **self;
        if (binding.scheduled_) return;
        binding.scheduled_ = true;
        binding.parts_.scheduler->post([weak] {
            if (auto again = weak.lock()) (*again)->push();
        });
    });
}

void IvuOrbPanelBinding::push() {
    scheduled_ = false;
    ++pushes_;
    const bool hosting = parts_.hosting();
    if (hosting && !chordTried_) {
        chordTried_ = true;
        // A refusal is not retried until hosting ends and begins again.
        if (parts_.chord) (void)parts_.chord->registerChord();
    } else if (!hosting && chordTried_) {
        chordTried_ = false;
        if (parts_.chord) parts_.chord->unregisterChord();
    }
    const IvuSettings settings = parts_.voice.settings();
    IvuOrbPanelInput input;
    input.orbVisible = settings.orbVisible();
    input.micLive = parts_.voice.micLive();
    input.hosting = hosting;
    input.voice = parts_.voice.liveVoice();
    input.state = state_;
    input.size = settings.orbSize.value_or(IvuOrbSize::medium);
    parts_.controller.update(input);

    const auto line = parts_.voice.caption();
    const bool speaking = parts_.voice.voice().kind == IvuVoiceState::Kind::speaking;
    const auto frame = hosting ? parts_.controller.orbFrame() : std::nullopt;
    const double now = std::chrono::duration<double>(parts_.clock->now().time_since_epoch()).count();
    parts_.caption.update(line, speaking, frame, now);
}

}  // namespace ivukit
