/*
 * Fades a chat row out and then hands it to a `gone` callback. `leave()` is the entry point: it
 * reuses an exit already attached to the row, takes over the opacity of an entrance still running,
 * and then either finishes at once or builds an exit that puts an `IvuSlideFade` effect on the
 * row. Each `frame()` sets the fade and posts the next frame on the scheduler, and a shared
 * `alive_` flag guards every posted task. `finish()` cancels the pending task, drops the effect,
 * detaches the exit and schedules its deletion, and calls `gone` only when the fade ran out;
 * `stay()` ends it with `gone` dropped.
 */
#include "ivukit-ui/chat/parts/ivu_chat_exit.h"

#include <algorithm>

#include <QWidget>

#include "ivukit-ui/chat/parts/ivu_chat_entrance.h"
#include "ivukit-ui/chat/parts/ivu_slide_fade.h"
#include "ivukit/chat/flow/ivu_flow_rows.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukitui {

namespace {

constexpr std::chrono::milliseconds kExitFrame{17};  // at most 60 a second

}  // namespace

IvuChatExit* IvuChatExit::of(QWidget* row) {
    return row->findChild<IvuChatExit*>(QString(), Qt::FindDirectChildrenOnly);
}

IvuChatExit* IvuChatExit::leave(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion,
                                std::function<void()> gone) {
    // A second leave keeps the first fade and its callback; the `gone` passed here is not used.
    if (auto* leaving = of(row)) return leaving;
    double from = 1;
    // Starting from the entrance's opacity (say 0.4 instead of 1) keeps the row from jumping back
    // to full strength before it fades.
    if (auto* entering = row->findChild<IvuChatEntrance*>(QString(), Qt::FindDirectChildrenOnly)) {
        from = entering->opacity();
        delete entering;  // its effect stays until the fade's replaces it
    }
    // On this path the entrance's effect is still cleared and `gone` runs before returning, so a
    // null result means nothing is animating.
    if (reduceMotion || !timing.scheduler || !timing.clock || !row->isVisible()) {
        row->setGraphicsEffect(nullptr);
        if (gone) gone();
        return nullptr;
    }
    return new IvuChatExit(row, std::move(timing), from, std::move(gone));
}

bool IvuChatExit::stay(QWidget* row) {
    auto* leaving = of(row);
    if (!leaving) return false;
    leaving->finish(false);
    return true;
}

IvuChatExit::IvuChatExit(QWidget* row, IvuRevealingText::Timing timing, double from, std::function<void()> gone)
    : QObject(row),
      row_(row),
      timing_(std::move(timing)),
      from_(from),
      start_(timing_.clock->now()),
      gone_(std::move(gone)) {
    setObjectName(QStringLiteral("ivu-chat-exit"));
    fade_ = new IvuSlideFade(row_);
    fade_->set(from_, 0);
    row_->setGraphicsEffect(fade_);
    // The task keeps only a weak copy of `alive_`; `finish()` resets it, so a task that slips past
    // the cancel does nothing.
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kExitFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

IvuChatExit::~IvuChatExit() {
    if (task_) timing_.scheduler->cancel(*task_);
}

double IvuChatExit::opacity() const { return fade_ ? fade_->opacity() : 1; }

void IvuChatExit::frame() {
    task_.reset();
    // Progress is elapsed time over the entrance duration, held at 0 or above if the clock reads
    // earlier than the start.
    const double share =
        std::max(0.0, qevkit::Seconds(timing_.clock->now() - start_).count()) / ivukit::IvuChatMotion::enterDuration;
    // Hiding the row mid-fade counts as a finished exit, so `gone` still runs.
    if (share >= 1 || !row_->isVisible()) return finish(true);
    const auto& curve = ivukit::IvuChatMotion::enterCurve;
    const double points[4] = {curve[0], curve[1], curve[2], curve[3]};
    // With `from_` 0.6 and an eased value of 0.5, the row is drawn at 0.6 × (1 − 0.5) = 0.3.
    fade_->set(from_ * (1 - std::clamp(ivukit::IvuCubicBezier::value(points, share), 0.0, 1.0)), 0);
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kExitFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

void IvuChatExit::finish(bool gone) {
    if (task_) timing_.scheduler->cancel(*task_);
    task_.reset();
    alive_.reset();
    row_->setGraphicsEffect(nullptr);  // deletes the fade
    fade_ = nullptr;
    // Only a fade that ran out passes `gone` on; `stay()` passes false and the callback is dropped
    // with the object.
    std::function<void()> then = gone ? std::move(gone_) : nullptr;
    // Off the row first: `then` may delete it.
    setParent(nullptr);
    // `deleteLater` rather than `delete`, because `finish` can run from inside this object's own
    // `frame()`.
    deleteLater();
    if (then) then();
}

}  // namespace ivukitui
