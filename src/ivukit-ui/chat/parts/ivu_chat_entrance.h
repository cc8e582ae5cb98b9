#pragma once
#include <memory>
#include <optional>

#include <QObject>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

class QGraphicsOpacityEffect;

namespace ivukitui {

// A new row fading in over the chat's entrance curve, at most 60 frames a
// second on the kit's scheduler and clock. Nothing happens under reduce
// motion or without a clock; a row hidden meanwhile shows whole at once.
// It takes its fade off the row and goes when done.
class IvuChatEntrance : public QObject {
    Q_OBJECT
public:
    // Starts on `row`, which owns it; returns none when nothing is animated.
    static IvuChatEntrance* enter(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion);
    ~IvuChatEntrance() override;

    double opacity() const;

private:
    IvuChatEntrance(QWidget* row, IvuRevealingText::Timing timing);
    void frame();
    void finish();

    QWidget* row_;
    IvuRevealingText::Timing timing_;
    qevkit::TimePoint start_;
    QGraphicsOpacityEffect* fade_;
    std::optional<qevkit::Scheduler::TaskId> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
