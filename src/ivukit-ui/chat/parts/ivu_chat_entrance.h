#pragma once
#include <memory>
#include <optional>

#include <QObject>

#include "ivukit-ui/chat/parts/ivu_revealing_text.h"

namespace ivukitui {

class IvuSlideFade;

// A new row fading in and sliding into place from `slideFrom` points aside
// (negative: from the left) over the chat's entrance curve, after `delay`
// seconds unseen, at most 60
// frames a second on the kit's scheduler and clock. Nothing happens under
// reduce motion or without a clock; a row hidden meanwhile shows whole at
// once. It takes its effect off the row and goes when done; a row already
// entering keeps its entrance.
class IvuChatEntrance : public QObject {
    Q_OBJECT
public:
    // Starts on `row`, which owns it; returns none when nothing is animated.
    static IvuChatEntrance* enter(QWidget* row, IvuRevealingText::Timing timing, bool reduceMotion,
                                  double slideFrom = 0, double delay = 0);
    ~IvuChatEntrance() override;

    double opacity() const;
    // Points the row is still drawn aside.
    double offset() const;

    // The row's distance from its slot, sliding in from this many points.
    static constexpr double slidePoints = 18;

private:
    IvuChatEntrance(QWidget* row, IvuRevealingText::Timing timing, double slideFrom, double delay);
    void frame();
    void finish();

    QWidget* row_;
    IvuRevealingText::Timing timing_;
    double slideFrom_;
    qevkit::TimePoint start_;
    IvuSlideFade* fade_;
    std::optional<qevkit::Scheduler::TaskId> task_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ivukitui
