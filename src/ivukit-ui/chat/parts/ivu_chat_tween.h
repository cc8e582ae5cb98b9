#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"
#include "ivukit/chat/model/ivu_chat_motion.h"

namespace ivukitui {

// One number eased toward a target over a curve, at most 60 frames a second
// on the kit's scheduler and clock: a hover, a press or a focus change.
// Under reduce motion, without a clock, or while `watched` is hidden it
// lands on the target at once. `apply` gets each value, the first at once.
class IvuChatTween : public QObject {
    Q_OBJECT
public:
    static constexpr ivukit::IvuChatMotion::Curve linear = {0, 0, 1, 1};
    static constexpr ivukit::IvuChatMotion::Curve easeOut = {0, 0, 0.58, 1};

    IvuChatTween(QWidget* watched, IvuRevealingText::Timing timing, bool reduceMotion, double seconds,
                 ivukit::IvuChatMotion::Curve curve, double value, std::function<void(double)> apply);
    ~IvuChatTween() override;

    // Eases toward 1 while the pointer is over `watched`, toward 0 after.
    void followHover();
    void to(double target);
    double value() const { return value_; }
    double target() const { return target_; }
    bool running() const { return task_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame();
    void land(double value);

    QWidget* watched_;
    IvuRevealingText::Timing timing_;
    bool reduceMotion_;
    double seconds_;
    ivukit::IvuChatMotion::Curve curve_;
    double from_;
    double value_;
    double target_;
    qevkit::TimePoint start_{};
    std::function<void(double)> apply_;
    std::optional<qevkit::Scheduler::TaskId> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
