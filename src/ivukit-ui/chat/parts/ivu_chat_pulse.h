#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

namespace ivukitui {

// A steady frame driver for one of the chat's pulses: calls `frame` on the
// kit's scheduler every `interval` (never more often than 60 times a
// second) while `watched` is shown, and never under reduce motion, without
// a scheduler and clock, or while hidden: showing the widget again starts
// it anew.
class IvuChatPulse : public QObject {
    Q_OBJECT
public:
    IvuChatPulse(QWidget* watched, IvuRevealingText::Timing timing, bool reduceMotion,
                 std::chrono::milliseconds interval, std::function<void()> frame);
    ~IvuChatPulse() override;

    bool running() const { return task_.has_value(); }
    // Seconds on the pulse's clock for the chat's waves.
    double seconds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void stop();
    void tick();

    QWidget* watched_;
    IvuRevealingText::Timing timing_;
    bool reduceMotion_;
    std::chrono::milliseconds interval_;
    std::function<void()> frame_;
    std::optional<qevkit::Scheduler::TaskId> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
