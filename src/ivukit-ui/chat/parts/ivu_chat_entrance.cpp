#include "ivukit-ui/chat/parts/ivu_chat_entrance.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include "ivukit/chat/flow/ivu_flow_rows.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukitui {

namespace {

constexpr std::chrono::milliseconds kEntranceFrame{17};  // at most 60 a second

}  // namespace

IvuChatEntrance* IvuChatEntrance::enter(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion) {
    if (reduceMotion || !timing.scheduler || !timing.clock) return nullptr;
    return new IvuChatEntrance(row, std::move(timing));
}

IvuChatEntrance::IvuChatEntrance(QWidget* row, IvuRevealingText::Timing timing)
    : QObject(row), row_(row), timing_(std::move(timing)), start_(timing_.clock->now()) {
    setObjectName(QStringLiteral("ivu-chat-entrance"));
    fade_ = new QGraphicsOpacityEffect(row_);
    fade_->setOpacity(0);
    row_->setGraphicsEffect(fade_);
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kEntranceFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

IvuChatEntrance::~IvuChatEntrance() {
    if (task_) timing_.scheduler->cancel(*task_);
}

double IvuChatEntrance::opacity() const { return fade_ ? fade_->opacity() : 1; }

void IvuChatEntrance::frame() {
    task_.reset();
    const double elapsed = qevkit::Seconds(timing_.clock->now() - start_).count();
    const double share = elapsed / ivukit::IvuChatMotion::enterDuration;
    if (share >= 1 || !row_->isVisible()) return finish();
    const auto& curve = ivukit::IvuChatMotion::enterCurve;
    const double points[4] = {curve[0], curve[1], curve[2], curve[3]};
    fade_->setOpacity(std::clamp(ivukit::IvuCubicBezier::value(points, share), 0.0, 1.0));
    std::weak_ptr<bool> alive = alive_;
    task_ = timing_.scheduler->postAfter(kEntranceFrame, [this, alive] {
        if (!alive.expired()) frame();
    });
}

void IvuChatEntrance::finish() {
    row_->setGraphicsEffect(nullptr);  // deletes the fade
    fade_ = nullptr;
    alive_.reset();
    deleteLater();
}

}  // namespace ivukitui
