/*
 * Calls a frame callback again and again while a widget is shown. An event filter on the watched
 * widget starts the chain on Show and cancels it on Hide. Each `tick()` posts one task that calls
 * the callback and then posts the next, so at most one task is pending in `task_`. The `alive_`
 * flag goes when the object does, and it stops a task that outlives it.
 */
#include "ivukit-ui/chat/parts/ivu_chat_pulse.h"

#include <QEvent>
#include <QWidget>

#include "ivukit/chat/flow/ivu_chat_wave.h"

namespace ivukitui {

namespace {

constexpr std::chrono::milliseconds kPulseShortestFrame{17};  // at most 60 a second

}  // namespace

IvuChatPulse::IvuChatPulse(QWidget* watched, IvuRevealingText::Timing timing, bool reduceMotion,
                           std::chrono::milliseconds interval, std::function<void()> frame)
    : QObject(watched),
      watched_(watched),
      timing_(std::move(timing)),
      reduceMotion_(reduceMotion),
      interval_(std::max(interval, kPulseShortestFrame)),
      frame_(std::move(frame)) {
    watched_->installEventFilter(this);
    if (watched_->isVisible()) start();
}

IvuChatPulse::~IvuChatPulse() { stop(); }

double IvuChatPulse::seconds() const {
    // Falls back to the system clock when none was given, so waves still get a time even when the
    // pulse cannot run.
    return ivukit::IvuChatWave::seconds(timing_.clock ? timing_.clock->now() : std::chrono::system_clock::now());
}

bool IvuChatPulse::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        if (event->type() == QEvent::Show) start();
        if (event->type() == QEvent::Hide) stop();
    }
    return QObject::eventFilter(watched, event);
}

void IvuChatPulse::start() {
    // A pending task means the chain is already running, so a repeated Show does not start a
    // second one.
    if (task_ || reduceMotion_ || !timing_.scheduler || !timing_.clock) return;
    tick();
}

void IvuChatPulse::stop() {
    if (task_ && timing_.scheduler) timing_.scheduler->cancel(*task_);
    task_.reset();
}

void IvuChatPulse::tick() {
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(interval_, [this, alive] {
        if (alive.expired()) return;
        task_.reset();
        // A task that fires while the widget is hidden ends the chain without calling `frame`; the
        // next Show restarts it.
        if (!watched_->isVisible()) return;
        if (frame_) frame_();
        tick();
    });
}

}  // namespace ivukitui
