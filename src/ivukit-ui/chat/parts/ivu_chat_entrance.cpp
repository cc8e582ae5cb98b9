/*
 * Runs at most one entrance per row: enter() returns any entrance already attached to the row as a
 * direct child, and otherwise builds one. The constructor puts a slide-fade effect on the row at
 * zero opacity and posts the first frame. Each frame eases the elapsed share of the entrance
 * duration, updates the effect and posts the next frame until done, then finish removes the effect
 * and schedules deletion. The shared alive_ flag lets a posted frame that runs after finish or
 * destruction do nothing.
 */
#include "ivukit-ui/chat/parts/ivu_chat_entrance.h"

#include <algorithm>

#include <QWidget>

#include "ivukit-ui/chat/parts/ivu_slide_fade.h"

#include "ivukit/chat/flow/ivu_flow_rows.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukitui {

namespace {

constexpr std::chrono::milliseconds kEntranceFrame{17};  // at most 60 a second

}  // namespace

IvuChatEntrance* IvuChatEntrance::enter(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion,
                                        double slideFrom, double delay) {
    // Returns null here, so the caller's row is left untouched and shows at once.
    if (reduceMotion || !timing.scheduler || !timing.clock) return nullptr;
    // An entering row keeps its current entrance rather than restarting it.
    if (auto* entering = row->findChild<IvuChatEntrance*>(QString(), Qt::FindDirectChildrenOnly)) return entering;
    return new IvuChatEntrance(row, std::move(timing), slideFrom, delay);
}

IvuChatEntrance::IvuChatEntrance(QWidget* row, IvuRevealingText::Timing timing, double slideFrom, double delay)
    : QObject(row),
      row_(row),
      timing_(std::move(timing)),
      slideFrom_(slideFrom),
      start_(timing_.clock->now() +
             std::chrono::duration_cast<qevkit::TimePoint::duration>(qevkit::Seconds(std::max(delay, 0.0)))) {
    setObjectName(QStringLiteral("ivu-chat-entrance"));
    fade_ = new IvuSlideFade(row_);
    fade_->set(0, slideFrom_);
    row_->setGraphicsEffect(fade_);
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kEntranceFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

IvuChatEntrance::~IvuChatEntrance() {
    // Cancels the pending frame so the scheduler does not hold a task for a destroyed object.
    if (task_) timing_.scheduler->cancel(*task_);
}

double IvuChatEntrance::opacity() const { return fade_ ? fade_->opacity() : 1; }

double IvuChatEntrance::offset() const { return fade_ ? fade_->offset() : 0; }

void IvuChatEntrance::frame() {
    task_.reset();
    // During the delay, now is before start_, so elapsed clamps to 0 and share is 0, which keeps
    // the row unseen and fully aside.
    const double elapsed = std::max(0.0, qevkit::Seconds(timing_.clock->now() - start_).count());
    const double share = elapsed / ivukit::IvuChatMotion::enterDuration;
    if (share >= 1 || !row_->isVisible()) return finish();
    const auto& curve = ivukit::IvuChatMotion::enterCurve;
    const double points[4] = {curve[0], curve[1], curve[2], curve[3]};
    // Still waiting out its delay: unseen and aside.
    const double eased = share <= 0 ? 0 : std::clamp(ivukit::IvuCubicBezier::value(points, share), 0.0, 1.0);
    // The offset shrinks as the ease grows: at eased 0.5 the row is drawn opacity 0.5 and
    // slideFrom/2 points aside.
    fade_->set(eased, slideFrom_ * (1 - eased));
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kEntranceFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

void IvuChatEntrance::finish() {
    row_->setGraphicsEffect(nullptr);  // deletes the fade
    fade_ = nullptr;
    alive_.reset();
    // Detaching means enter() no longer finds this object among the row's children, so a new
    // entrance can start before deleteLater runs.
    setParent(nullptr);  // the row may enter again before this goes
    deleteLater();
}

}  // namespace ivukitui
