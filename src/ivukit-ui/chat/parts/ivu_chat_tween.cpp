/*
 * Moves one number from its current value toward a target and passes each step to `apply`. `to()`
 * sets the target and either lands on it at once or restarts the timing from the current value.
 * `frame()` computes each step along the curve and posts the next, and `land()` cancels any
 * pending task and applies the final value. A new target set while frames run keeps the single
 * pending task and bends the path from wherever the value stands.
 */
#include "ivukit-ui/chat/parts/ivu_chat_tween.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

#include "ivukit/chat/flow/ivu_flow_rows.h"

namespace ivukitui {

namespace {

constexpr std::chrono::milliseconds kTweenFrame{17};  // at most 60 a second

}  // namespace

IvuChatTween::IvuChatTween(QWidget* watched, IvuRevealingText::Timing timing, bool reduceMotion, double seconds,
                           ivukit::IvuChatMotion::Curve curve, double value, std::function<void(double)> apply)
    : QObject(watched),
      watched_(watched),
      timing_(std::move(timing)),
      reduceMotion_(reduceMotion),
      seconds_(seconds),
      curve_(curve),
      from_(value),
      value_(value),
      target_(value),
      apply_(std::move(apply)) {
    // Applying the starting value at once shows the initial state before any animation.
    if (apply_) apply_(value_);
}

IvuChatTween::~IvuChatTween() {
    if (task_ && timing_.scheduler) timing_.scheduler->cancel(*task_);
}

void IvuChatTween::followHover() { watched_->installEventFilter(this); }

bool IvuChatTween::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_) {
        if (event->type() == QEvent::Enter) to(1);
        if (event->type() == QEvent::Leave) to(0);
    }
    return QObject::eventFilter(watched, event);
}

void IvuChatTween::to(double target) {
    // A repeated target is ignored while frames already run toward it or once the value sits on
    // it; otherwise it retargets or lands.
    if (target == target_ && (running() || value_ == target)) return;
    target_ = target;
    if (reduceMotion_ || !timing_.scheduler || !timing_.clock || !watched_->isVisible() || seconds_ <= 0)
        return land(target);
    // The new segment starts at the current value: a hover left at 0.5 eases back to 0 from 0.5,
    // not from 1.
    from_ = value_;
    start_ = timing_.clock->now();
    // The pending task reads `from_`, `start_` and `target_` fresh on each frame, so there is no
    // need to post another.
    if (task_) return;  // the running frames carry on toward the new target
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kTweenFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

void IvuChatTween::frame() {
    task_.reset();
    // `seconds_` is above 0 here because `to()` lands otherwise; with `seconds_` at 0.2, 0.1 s in
    // gives a share of 0.5 before the curve.
    const double share = std::max(0.0, qevkit::Seconds(timing_.clock->now() - start_).count()) / seconds_;
    if (share >= 1 || !watched_->isVisible()) return land(target_);
    const double points[4] = {curve_[0], curve_[1], curve_[2], curve_[3]};
    // Going from 0 toward 1 with an eased value of 0.3 gives 0.3; going from 1 toward 0 gives 0.7.
    value_ = from_ + (target_ - from_) * ivukit::IvuCubicBezier::value(points, share);
    if (apply_) apply_(value_);
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kTweenFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

// Cancels before setting, so a task still pending cannot overwrite the landed value.
void IvuChatTween::land(double value) {
    if (task_ && timing_.scheduler) timing_.scheduler->cancel(*task_);
    task_.reset();
    value_ = value;
    if (apply_) apply_(value_);
}

}  // namespace ivukitui
