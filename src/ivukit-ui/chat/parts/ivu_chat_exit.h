#pragma once
#include <functional>
#include <memory>
#include <optional>

#include <QObject>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

namespace ivukitui {

class IvuSlideFade;

// A row fading out over the chat's entrance curve and time, at most 60
// frames a second on the kit's scheduler and clock, before `gone` takes it
// away (hides or deletes it). An entrance still under way stops where it is
// and the fade goes on from its opacity. Under reduce motion, without a
// clock, or while the row is not shown, `gone` runs at once.
class IvuChatExit : public QObject {
    Q_OBJECT
public:
    // Starts on `row`, which owns it; returns none when `gone` ran at once.
    // A row already leaving keeps its fade.
    static IvuChatExit* leave(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion,
                              std::function<void()> gone);
    // Stops a fade under way and draws the row whole again; false when the
    // row was not leaving.
    static bool stay(QWidget* row);
    static IvuChatExit* of(QWidget* row);
    ~IvuChatExit() override;

    double opacity() const;

private:
    IvuChatExit(QWidget* row, IvuRevealingText::Timing timing, double from, std::function<void()> gone);
    void frame();
    void finish(bool gone);

    QWidget* row_;
    IvuRevealingText::Timing timing_;
    double from_;
    qevkit::TimePoint start_;
    std::function<void()> gone_;
    IvuSlideFade* fade_;
    std::optional<qevkit::Scheduler::TaskId> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
