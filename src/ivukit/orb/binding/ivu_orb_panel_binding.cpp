/*
 * Keeps the orb controller, the caption target and the orb hot key in step with the voice runtime
 * and the host role by turning each change into a deferred push. Every callback captures a weak
 * pointer to a shared cell holding `this`, so a callback that fires after the destructor has reset
 * that cell does nothing. `schedule` posts twice, and the `scheduled_` flag folds a burst into one
 * `push`. Each push reads everything fresh, registers or lets go of the hot key on hosting edges,
 * then feeds the controller and then the caption.
 */
#include "ivukit/orb/binding/ivu_orb_panel_binding.h"

#include <chrono>

namespace ivukit {

IvuOrbPanelBinding::IvuOrbPanelBinding(Parts parts)
    : parts_(std::move(parts)), alive_(std::make_shared<IvuOrbPanelBinding*>(this)) {
    std::weak_ptr<IvuOrbPanelBinding*> weak = alive_;
    hotKey_ = std::make_unique<IvuOrbHotKey>(parts_.hotKeys, [weak] {
        if (auto self = weak.lock()) (*self)->parts_.controller.open();
    });
    const auto scheduleWeakly = [weak] {
        if (auto self = weak.lock()) (*self)->schedule();
    };
    // The runtime's change value is ignored: any kind of change only schedules a push.
    voiceObserver_ = parts_.voice.observe([scheduleWeakly](IvuVoiceRuntime::Change) { scheduleWeakly(); });
    hostingToken_ = parts_.hostingOwner.listen(scheduleWeakly);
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
    // Reset first so that tasks already posted and callbacks still held elsewhere find the cell
    // expired.
    alive_.reset();
    parts_.voice.unobserve(voiceObserver_);
    // The caption target is only referenced, not owned, so its actions are set back to no-ops
    // rather than left calling into a destroyed binding.
    parts_.caption.mute = [] {};
    parts_.caption.open = [] {};
    parts_.caption.recheck = [] {};
}

void IvuOrbPanelBinding::setState(qevkit::HonestState::Kind kind) {
    if (state_ == kind) return;
    state_ = kind;
    schedule();
}

// Two hops, so the push reads the values after every change told in the
// same turn has landed, and many announcements cost one push.
void IvuOrbPanelBinding::schedule() {
    std::weak_ptr<IvuOrbPanelBinding*> weak = alive_;
    parts_.scheduler->post([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The cell holds a raw pointer, which is only dereferenced after the lock has succeeded.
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
    // `hotKeyTried_` records the hosting edge, not whether registration worked, so only a change
    // in hosting flips it.
    if (hosting && !hotKeyTried_) {
        hotKeyTried_ = true;
        // A refusal is not retried until hosting ends and begins again.
        (void)hotKey_->registerKey();
    } else if (!hosting && hotKeyTried_) {
        hotKeyTried_ = false;
        hotKey_->unregister();
    }
    const IvuSettings& settings = parts_.voice.settings();
    IvuOrbPanelInput input;
    input.orbVisible = settings.orbVisible();
    input.micLive = parts_.voice.micLive();
    input.hosting = hosting;
    input.voice = parts_.voice.live().voice();
    input.state = state_;
    input.size = settings.orbSize.value_or(IvuOrbSize::medium);
    parts_.controller.update(input);

    const std::optional<std::string> line = parts_.voice.caption();
    const bool speaking = parts_.voice.voice().kind == IvuVoiceState::Kind::speaking;
    // The caption gets the orb's frame only while hosting; otherwise it gets none, even if the
    // controller still reports one.
    const auto frame = hosting ? parts_.controller.orbFrame() : std::nullopt;
    // Seconds since the clock's epoch as a double, which is the unit `IvuCaptionTarget::update`
    // expects.
    const double now = std::chrono::duration<double>(parts_.clock->now().time_since_epoch()).count();
    parts_.caption.update(line, speaking, frame, now);
}

}  // namespace ivukit
