#pragma once
#include <QWidget>

#include "ivukit-ui/chat/parts/ivu_chat_pulse.h"

namespace ivukitui {

// Three violet dots rising and falling in a wave while an answer is worked
// out, 30 frames a second while shown; still and half raised under reduce
// motion.
class IvuTypingDots : public QWidget {
    Q_OBJECT
public:
    IvuTypingDots(IvuRevealingText::Timing timing, bool reduceMotion, QWidget* parent = nullptr);

    // How far each dot is raised now, 0 to 1.
    double lift(int dot) const;
    int frames() const { return frames_; }
    const IvuChatPulse& pulse() const { return *pulse_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool reduceMotion_;
    IvuChatPulse* pulse_;
    int frames_ = 0;
};

}  // namespace ivukitui
